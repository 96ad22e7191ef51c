"""Prints the time from start to the tray icon being embedded and the memory
while idle in the tray, side by side with a minimal Qt tray program
(bench/minimal_tray.cpp): medians of several runs taken in turn, on the
desktop test bed, and the program's figures as multiples of the minimal
one's. Usage: startup_and_idle.py <program> [runs] [NAME=VALUE...], the
settings given to both programs' environment (QT_QPA_PLATFORMTHEME=gtk3 for
the GTK theme a GNOME session gives); minimal_tray and tray_watch (the icon's
event-driven timer) are looked for beside <program>."""
import os
import statistics
import subprocess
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


def shared_libraries(pid):
    """The shared libraries mapped, or None where the maps are closed to us."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return sorted({os.path.basename(line.split()[-1]) for line in f
                           if ".so" in line.split()[-1]})
    except (PermissionError, IndexError):
        return None


def settled(pid, timeout=10.0):
    """Waits until the process's CPU clock moves by under 2 ms in half a second."""
    clock = ((~pid) << 3) | 2
    deadline = time.monotonic() + timeout
    last = time.clock_gettime(clock)
    while time.monotonic() < deadline:
        time.sleep(0.5)
        current = time.clock_gettime(clock)
        if current - last < 0.002:
            return
        last = current


def one_run(bed, watch, exe, name, env):
    w = subprocess.Popen([watch, name, exe], env=env, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True)
    try:
        pid, seconds = w.stdout.readline().split()
        if seconds == "none":
            raise RuntimeError(f"no tray icon of {name}")
        pid = int(pid)
        try:
            settled(pid)
        except OSError:
            pass  # the CPU clock of another user's process
        return float(seconds), memory_kib(pid), shared_libraries(pid)
    finally:
        w.stdin.close()
        w.wait(timeout=15)


def report(label, starts, memory, libraries):
    def median(key):
        if any(key not in m for m in memory):
            return None
        return statistics.median(m[key] for m in memory) / 1024
    figures = {"start": statistics.median(starts), "rss": median("Rss"),
               "pss": median("Pss"), "anon": median("Anonymous")}
    def mib(value):
        return "n/a" if value is None else f"{value:.1f} MiB"
    libs = "n/a" if libraries is None else str(len(libraries))
    print(f"{label}: start to icon embedded median {figures['start']:.3f} s "
          f"(runs: {', '.join(f'{s:.3f}' for s in starts)}); idle resident {mib(figures['rss'])}, "
          f"proportional {mib(figures['pss'])}, anonymous {mib(figures['anon'])}; "
          f"shared libraries {libs}")
    return figures


def main(binary, runs, settings):
    here = os.path.dirname(os.path.abspath(binary))
    watch = os.path.join(here, "tray_watch")
    minimal = os.path.join(here, "minimal_tray")
    bed = Bed().start()
    try:
        programs = {"veltrask": bed.install_program(binary),
                    "minimal_tray": bed.install_program(minimal, name="minimal_tray")}
        env = dict(bed.env, **settings)
        results = {name: ([], [], None) for name in programs}
        for _ in range(runs):
            for name, exe in programs.items():
                start, memory, libraries = one_run(bed, watch, exe, name, env)
                results[name][0].append(start)
                results[name][1].append(memory)
                results[name] = (results[name][0], results[name][1], libraries)
        ours = report("program", *results["veltrask"])
        base = report("minimal tray program", *results["minimal_tray"])
        print(f"program / minimal: start {ours['start'] / base['start']:.2f}x (target <= 1.2x), "
              f"resident {ours['rss'] / base['rss']:.2f}x (target <= 1.25x), "
              f"anonymous {ours['anon'] / base['anon']:.2f}x")
        extra = results["veltrask"][2]
        if extra is not None and results["minimal_tray"][2] is not None:
            print("libraries the minimal program does without: "
                  + " ".join(sorted(set(extra) - set(results["minimal_tray"][2]))))
    finally:
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7,
         dict(arg.split("=", 1) for arg in sys.argv[3:]))
