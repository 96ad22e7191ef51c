#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests (also under AddressSanitizer and UBSan), the end-to-end tests on the
# desktop test bed and a bounded fuzz run.
#   test.sh              all of it
#   test.sh program      the release build, its unit tests and the desktop tests
#   test.sh sanitizers   the sanitizer build, its unit tests and the fuzz run
set -euo pipefail
cd "$(dirname "$0")/.."
part="${1:-all}"
case "$part" in all|program|sanitizers) ;; *) echo "usage: $0 [program|sanitizers]" >&2; exit 2 ;; esac
source scripts/stage-times.sh
# The second part goes on with the first part's list.
if [ "$part" = sanitizers ]; then stage_times build/stage-times.txt append
else stage_times build/stage-times.txt; fi
jobs="$(nproc)"

if [ "$part" != sanitizers ]; then
  bash scripts/deps.sh
  stage "packages"
  source scripts/release-tree.sh
  configure_release_tree -DVELTRASK_TESTS=ON
  cmake --build --preset release -j"$jobs"
  stage "build"
  ctest --preset release -j"$jobs" -LE e2e
  stage "unit tests"
  # Each desktop suite has a screen, buses and folders of its own, and mostly
  # waits on windows: a few side by side, whatever the number of cores.
  ctest --preset release -L e2e -j3
  stage "end-to-end tests"
fi

if [ "$part" != program ]; then
  cmake --preset asan-ubsan
  cmake --build --preset asan-ubsan -j"$jobs"
  stage "sanitizer build"
  ctest --preset asan-ubsan -j"$jobs" -LE e2e
  stage "sanitizer unit tests"
  bash scripts/fuzz.sh
  stage "fuzzing"
fi
stage_summary
