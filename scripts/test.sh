#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the end-to-end tests on the desktop test bed and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)" -LE e2e
# The desktop tests share one screen's worth of pointer and keyboard: one at a time.
ctest --preset release -L e2e
bash scripts/fuzz.sh
