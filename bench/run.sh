#!/usr/bin/env bash
# Prints the program's speed and memory figures (release build). Figures
# only: nothing here fails on a slow machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target veltrask alert_bench line_walk_bench
echo "== start-up and idle memory (desktop test bed)"
python3 -W ignore bench/startup_and_idle.py build/release/bin/veltrask 7
echo "== CPU per poll against curl (desktop test bed)"
python3 -W ignore bench/poll_cpu.py build/release/bin/veltrask 20
echo "== alert and message list at 10 KiB, 1 MiB, 10 MiB (offscreen)"
build/release/bin/alert_bench 2>/dev/null
echo "== the newest block as one line without a break, 1 MiB and 16 MiB (offscreen)"
build/release/bin/line_walk_bench 2>/dev/null
