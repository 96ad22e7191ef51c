#!/usr/bin/env bash
# Installs what the Windows build needs on top of the Linux build's packages:
# the mingw-w64 compilers (-posix threads), Wine, NSIS, icoutils (the tests read
# the program file's icon with it), and the source lines of Debian's own
# archive, from which Qt, libcurl and libsodium are built.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# The source lines of the archive the binary packages come from: the Qt source
# must be the very version of the installed host tools (moc, rcc, uic).
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
  $SUDO tee /etc/apt/sources.list.d/veltrask-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi

packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 fonts-wine nsis dpkg-dev make zip unzip xz-utils autoconf automake libtool
  icoutils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
