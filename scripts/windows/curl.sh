#!/usr/bin/env bash
# Builds libcurl for Windows (static, Schannel TLS, HTTP and HTTPS only) from
# Debian's own curl source into a cache folder named by version and options.
# Usage: curl.sh CACHE_ROOT   (prints the install prefix)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="$1"

version="$(apt-cache showsrc curl | sed -n 's/^Version: //p' | sort -V | tail -n1)"
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_ZLIB=OFF
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBSSH2=OFF
  -DCURL_USE_LIBPSL=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF
)
key="$(printf '%s\n' "$version" "${options[@]}" | sha256sum | cut -c1-12)"
prefix="$cache_root/curl-${version//[^0-9A-Za-z.]/_}-$key"
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

work="$cache_root/curl-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
(cd "$work" && apt-get source -qq --only-source "curl=$version" >/dev/null 2>&1)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'curl-*' | head -n1)"
cmake -G Ninja -S "$src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log"
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log"
cmake --install "$work/build" >"$work/install.log"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
