#!/usr/bin/env bash
# Prints the program's speed and memory figures (release build), each beside
# its goal. Times are CPU time, not wall time: the machines are shared.
# Figures only: nothing here fails on a slow machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DVELTRASK_TESTS=ON >/dev/null
nice -n 10 cmake --build --preset release -j2 \
  --target veltrask minimal_tray tray_watch alert_bench memory_bench line_walk_bench text_conversion_bench find_bench hold_bench poll_loop
bin=build/release/bin
echo "== start-up and idle memory (desktop test bed)"
python3 -W ignore bench/startup_and_idle.py $bin/veltrask 7
echo "== CPU idle with the window up and no tray host (openbox alone, a private bus)"
python3 -W ignore bench/idle_without_tray.py $bin/veltrask 60
echo "== CPU per poll against a minimal C fetch loop (desktop test bed)"
python3 -W ignore bench/poll_cpu.py $bin/veltrask $bin/poll_loop 60
echo "== UI time per alert: 10 KiB to 60 MiB, a block appended or the list rebuilt;"
echo "   the newest block as one line of 1 MiB and 16 MiB; 100 KiB to 16 MiB of blocks added"
echo "   in one poll, every one put on top; opening the list (offscreen)"
$bin/alert_bench 2>/dev/null
echo "== memory held, peak and growth on the alert path (offscreen)"
for mode in held peak growth; do $bin/memory_bench $mode 2>/dev/null; done
for shape in 1 2 3; do $bin/memory_bench shapes $shape 2>/dev/null; done
echo "== the longest hold of the UI thread: first and later alerts of each shape, opening the list"
echo "   after each, a print (offscreen)"
$bin/hold_bench first 2>/dev/null
$bin/hold_bench list 2>/dev/null
$bin/hold_bench print 2>/dev/null
echo "== conversion from UTF-8 and the grown-response hash, 1 MiB and 64 MiB"
$bin/text_conversion_bench 2>/dev/null
echo "== the walk over one line without a break, 1 MiB and 16 MiB (offscreen)"
$bin/line_walk_bench 2>/dev/null
echo "== find on a 60 MiB history, and the alert box idle with its caret blinking (offscreen)"
$bin/find_bench 2>/dev/null
