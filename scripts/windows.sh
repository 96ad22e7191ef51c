#!/usr/bin/env bash
# The Windows build, from a Debian 12 machine: installs what is missing, builds
# (or reuses) Qt, libcurl and libsodium for Windows, cross-builds the program,
# runs its Windows tests under Wine and writes both packages:
#   build/windows/veltrask-windows-x64.zip   the portable folder
#   build/windows/veltrask-setup.exe         the per-user installer
# The libraries are kept in $VELTRASK_WINDOWS_CACHE (default ~/.cache/veltrask-windows),
# one folder per version and options; a repeat run skips them.
#   windows.sh           all of it
#   windows.sh build     everything up to the packages
#   windows.sh desktop   the end-to-end tests under Wine, of what `build` made
set -euo pipefail
cd "$(dirname "$0")/.."
part="${1:-all}"
case "$part" in all|build|desktop) ;; *) echo "usage: $0 [build|desktop]" >&2; exit 2 ;; esac
root="$PWD"
source scripts/windows/cache.sh
source scripts/stage-times.sh
cache="$windows_cache"
out="$root/build/windows"
wine_prefix="$root/build/windows-wine/prefix"
mkdir -p "$cache" "$out"
if [ "$part" = desktop ]; then stage_times "$out/stage-times.txt" append
else stage_times "$out/stage-times.txt"; fi

if [ "$part" != desktop ]; then
  bash scripts/windows/deps.sh
  stage "packages"

  # Qt takes the longest: it builds in the background while the small
  # libraries and the Wine prefix are made. The caller chooses the priority
  # of the whole (CI runs it beside the Linux stages).
  bash scripts/windows/qt.sh "$cache" >"$out/qt-prefix.txt" 2>"$out/qt-build.log" &
  qt_pid=$!
  curl_prefix="$(bash scripts/windows/curl.sh "$cache")"
  stage "libcurl"
  sodium_prefix="$(bash scripts/windows/sodium.sh "$cache")"
  stage "libsodium"
  bash scripts/windows/wine-prefix.sh "$wine_prefix"
  stage "wine prefix"
  if ! wait "$qt_pid"; then
    tail -n 30 "$out/qt-build.log" >&2
    echo "The Qt build failed; its logs are under $cache/qt-work-*" >&2
    exit 1
  fi
  grep -h '^qt.sh:' "$out/qt-build.log" || true
  qt_prefix="$(tail -n1 "$out/qt-prefix.txt")"
  stage "qt (after the above)"

  export VELTRASK_QT_PREFIX="$qt_prefix"
  export VELTRASK_WINDOWS_PREFIXES="$qt_prefix;$curl_prefix;$sodium_prefix"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$(nproc)"
  stage "program build"

  # One Wine server for all the tests: a cold start costs about 1.5 s a test.
  export VELTRASK_WINE_PREFIX="$wine_prefix"
  (source scripts/windows/wine-env.sh && exec wineserver -f -p) &
  wineserver_pid=$!
  trap 'bash scripts/windows/wine-end.sh "$wine_prefix"' EXIT
  # The first program of a session starts Wine's own services: not inside a test's time.
  (source scripts/windows/wine-env.sh && wine cmd /c exit >/dev/null 2>&1)
  ctest --preset windows -j"$(nproc)"
  bash scripts/windows/wine-end.sh "$wine_prefix"
  wait "$wineserver_pid" 2>/dev/null || true
  stage "unit tests (wine)"

  bash scripts/windows/package.sh "$root/build/windows-build/bin/veltrask.exe" "$qt_prefix" "$out"
  stage "packages (zip, setup)"
fi

if [ "$part" != build ]; then
  trap 'bash scripts/windows/wine-end.sh "$wine_prefix"' EXIT
  # The program from the zip, under Wine on the desktop test bed.
  VELTRASK_WINDOWS_ZIP="$out/veltrask-windows-x64.zip" VELTRASK_WINE_PREFIX="$wine_prefix" \
    VELTRASK_WINDOW_STATE="$root/build/windows-build/bin/window_state.exe" \
    PYTHONDONTWRITEBYTECODE=1 PYTHONWARNINGS=ignore::ResourceWarning \
    python3 tests/e2e_windows/test_wine_program.py
  # The installer and the uninstaller meeting a running copy, a read-only
  # program folder, the page "About" opens.
  VELTRASK_WINDOWS_ZIP="$out/veltrask-windows-x64.zip" VELTRASK_WINE_PREFIX="$wine_prefix" \
    VELTRASK_WINDOW_STATE="$root/build/windows-build/bin/window_state.exe" \
    PYTHONDONTWRITEBYTECODE=1 PYTHONWARNINGS=ignore::ResourceWarning \
    python3 tests/e2e_windows/test_wine_installer.py
  stage "end-to-end (wine)"
fi

stage_summary

