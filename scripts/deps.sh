#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the test bed need.
# Runs as root (or through sudo); does nothing when everything is present already.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-14 libclang-rt-14-dev
  qt6-base-dev libcurl4-openssl-dev libsodium-dev libsecret-1-dev libcanberra-dev libcups2-dev
  libgtest-dev libbenchmark-dev libxcb1-dev
  # the Debian package (scripts/package.sh): dpkg-shlibdeps and dpkg-buildflags, gzip for the
  # manual page and the changelog, and the checks of the package, its desktop entries, its
  # AppStream metadata and its manual page
  dpkg-dev file gzip desktop-file-utils lintian appstream man-db
  # runtime of the program on a desktop
  libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins libcanberra0 libcanberra-pulse ca-certificates xdg-utils
  fonts-dejavu-core
  # the sound theme, whose alert sound is the beep
  sound-theme-freedesktop
  # the desktop's GTK theme for the program's colours, and its dark and high-contrast variants
  qt6-gtk-platformtheme gnome-themes-extra
  # desktop test bed
  xvfb xauth x11-utils openbox trayer xdotool wmctrl imagemagick xclip
  cups printer-driver-cups-pdf poppler-utils
  pulseaudio pulseaudio-utils dbus-x11 libsecret-tools gnome-keyring
  python3 procps curl tesseract-ocr tesseract-ocr-eng
  # the accessibility bus and the screen reader's view of it (AT-SPI over the system's Python)
  at-spi2-core python3-pyatspi
  # the XFCE bed (StatusNotifierItem and XEmbed tray), the Wayland bed (headless sway), busctl
  xfwm4 xfce4-panel xfconf sway xwayland grim mako-notifier qt6-wayland systemd
)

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
