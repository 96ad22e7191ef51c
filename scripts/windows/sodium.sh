#!/usr/bin/env bash
# Builds libsodium for Windows (static) from Debian's own source into a cache
# folder named by version and options. Usage: sodium.sh CACHE_ROOT (prints the prefix)
set -euo pipefail
cache_root="$1"

version="$(apt-cache showsrc libsodium | sed -n 's/^Version: //p' | sort -V | tail -n1)"
options=(--host=x86_64-w64-mingw32 --disable-shared --enable-static --disable-dependency-tracking)
key="$(printf '%s\n' "$version" "${options[@]}" | sha256sum | cut -c1-12)"
prefix="$cache_root/sodium-${version//[^0-9A-Za-z.]/_}-$key"
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

work="$cache_root/sodium-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
(cd "$work" && apt-get source -qq --only-source "libsodium=$version" >/dev/null 2>&1)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libsodium-*' | head -n1)"
(
  cd "$src"
  # Debian's source is the project's tree without the generated build files.
  [ -x configure ] || autoreconf -fi >"$work/autoreconf.log" 2>&1
  CC=x86_64-w64-mingw32-gcc-posix ./configure "${options[@]}" --prefix="$prefix" >"$work/configure.log" 2>&1
  make -j"$(nproc)" >"$work/build.log" 2>&1
  make install >"$work/install.log"
)
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
