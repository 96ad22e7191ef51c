"""Prints the time from start to the tray icon being embedded and the
resident memory while idle in the tray: medians of several runs, on the
desktop test bed. Usage: startup_and_idle.py <program> [runs]"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bed import Bed  # noqa: E402


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(binary, runs):
    bed = Bed().start()
    try:
        exe = bed.install_program(binary)
        starts, rss = [], []
        for _ in range(runs):
            t0 = time.monotonic()
            p = bed.launch(exe)
            icon = bed.tray_icon("veltrask", timeout=20)
            starts.append(time.monotonic() - t0)
            if icon is None:
                raise RuntimeError("no icon")
            time.sleep(2.0)
            rss.append(rss_kib(p.pid) / 1024)
            p.terminate()
            p.wait(timeout=10)
            time.sleep(0.3)
        print(f"start to icon embedded: median {statistics.median(starts):.3f} s "
              f"(runs: {', '.join(f'{s:.3f}' for s in starts)}; target <= 0.3 s)")
        print(f"resident memory idle in the tray: median {statistics.median(rss):.1f} MiB "
              f"(target <= 30 MB)")
    finally:
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7)
