#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests (also under AddressSanitizer and UBSan), the end-to-end tests on the
# desktop test bed and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"

cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs" -LE e2e
# The desktop tests share one screen's worth of pointer and keyboard: one at a time.
ctest --preset release -L e2e

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan -j"$jobs"
ctest --preset asan-ubsan -j"$jobs" -LE e2e

bash scripts/fuzz.sh
