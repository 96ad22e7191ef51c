#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests (also under AddressSanitizer and UBSan), the end-to-end tests on the
# desktop test bed and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh
stage_times build/stage-times.txt
bash scripts/deps.sh
stage "packages"
jobs="$(nproc)"

source scripts/release-tree.sh
configure_release_tree
cmake --build --preset release -j"$jobs"
stage "build"
ctest --preset release -j"$jobs" -LE e2e
stage "unit tests"
# The desktop tests share one screen's worth of pointer and keyboard: one at a time.
ctest --preset release -L e2e
stage "end-to-end tests"

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan -j"$jobs"
stage "sanitizer build"
ctest --preset asan-ubsan -j"$jobs" -LE e2e
stage "sanitizer unit tests"

bash scripts/fuzz.sh
stage "fuzzing"
stage_summary
