#!/usr/bin/env bash
# Installs the Debian packages a task needs; does nothing when they are all
# present already. Runs as root (or through sudo).
#   deps.sh run       building and running the program (scripts/run.sh)
#   deps.sh package   that, and building the Debian package (scripts/package.sh)
#   deps.sh           all of it, with the tests and the desktop test bed (scripts/test.sh, CI)
set -euo pipefail
task="${1:-all}"
case "$task" in run|package|all) ;; *) echo "usage: $0 [run|package]" >&2; exit 2 ;; esac

run_packages=(
  # build (dpkg-dev: dpkg-buildflags gives the release tree's flags, dpkg-shlibdeps the
  # Debian package's dependencies)
  cmake ninja-build g++ pkg-config dpkg-dev
  qt6-base-dev libcurl4-openssl-dev libssl-dev libsodium-dev libsecret-1-dev libcanberra-dev libcups2-dev
  libxcb1-dev
  # runtime of the program on a desktop; the sound theme holds the alert's beep
  libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins libcanberra0 libcanberra-pulse ca-certificates xdg-utils
  fonts-dejavu-core sound-theme-freedesktop
  # the desktop's GTK theme for the program's colours
  qt6-gtk-platformtheme
  # the demo data source the run command starts
  python3
)

# The Debian package (scripts/package.sh): file for dpkg-shlibdeps, gzip for the
# manual page and the changelog.
package_packages=(file gzip)

test_packages=(
  # the tests, the benchmarks, the sanitizer and fuzz builds
  libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  # the start-up benchmark's tray icon timer (Xlib)
  libx11-dev
  # the checks of the Debian package, its desktop entries, its AppStream metadata and its manual page
  desktop-file-utils lintian appstream man-db
  # the GTK theme's dark and high-contrast variants
  gnome-themes-extra
  # desktop test bed
  xvfb xauth x11-utils openbox trayer xdotool wmctrl imagemagick xclip xterm
  cups printer-driver-cups-pdf poppler-utils
  pulseaudio pulseaudio-utils dbus-x11 libsecret-tools gnome-keyring
  procps curl tesseract-ocr tesseract-ocr-eng
  # the accessibility bus and the screen reader's view of it (AT-SPI over the system's Python)
  at-spi2-core python3-pyatspi
  # the screen reader that speaks the alerts, its speech, and the programs that hold the focus meanwhile
  orca speech-dispatcher espeak-ng speech-dispatcher-espeak-ng python3-speechd xterm zenity
  # the XFCE bed (StatusNotifierItem and XEmbed tray), the Wayland bed (headless sway), busctl
  xfwm4 xfce4-panel xfconf xfce4-notifyd sway xwayland grim mako-notifier qt6-wayland systemd
  # the KDE Plasma bed (kwin, kded5 with the tray watcher, plasmashell) and the MATE bed (mate-panel on openbox)
  kwin-x11 kded5 plasma-workspace plasma-desktop mate-panel mate-notification-daemon
  # the notices read off the bus (dbus-monitor)
  dbus-bin
  # keys for a native Wayland client on sway (a virtual keyboard)
  wtype
  # the GNOME Shell bed, with and without its tray extension (real input and screenshots over Gio)
  gnome-shell gnome-shell-extension-appindicator gjs python3-gi util-linux
)

packages=("${run_packages[@]}")
case "$task" in
  package) packages+=("${package_packages[@]}") ;;
  all) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
