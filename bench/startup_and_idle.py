"""Prints the time from start to the tray icon being embedded and the
resident memory while idle in the tray: medians of several runs, on the
desktop test bed. Usage: startup_and_idle.py <program> [runs]"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bed import Bed  # noqa: E402


def memory_kib(pid):
    """Resident, proportional (shared pages split among their users) and
    private anonymous memory. The program makes itself non-dumpable, so its
    smaps_rollup opens only to a privileged reader; others get the resident
    and anonymous figures of its status file, which anyone may read, and no
    proportional one."""
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss", "Anonymous"):
                    values[key] = int(rest.split()[0])
    except PermissionError:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "RssAnon"):
                    values[{"VmRSS": "Rss", "RssAnon": "Anonymous"}[key]] = int(rest.split()[0])
    return values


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
            rss.append(memory_kib(p.pid))
            p.terminate()
            p.wait(timeout=10)
            time.sleep(0.3)
        print(f"start to icon embedded: median {statistics.median(starts):.3f} s "
              f"(runs: {', '.join(f'{s:.3f}' for s in starts)}; target <= 0.3 s)")
        def median(key):
            if any(key not in m for m in rss):
                return "n/a"
            return f"{statistics.median(m[key] for m in rss) / 1024:.1f} MiB"
        print(f"memory idle in the tray: resident {median('Rss')}, proportional "
              f"{median('Pss')}, of it anonymous {median('Anonymous')} "
              f"(medians; target <= 30 MB)")
    finally:
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7)
