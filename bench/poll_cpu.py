"""Prints the CPU time (user + system, not wall time: the machine is shared)
per poll of an unchanged 1 MiB response in the running program, against
bench/poll_loop (a minimal C loop that fetches over one socket and compares
lengths) fetching the same page in the same run, and their ratio: once with
the loop polling back to back, and once with it polling at the program's
pace, one poll per period, so that each of its polls starts with the caches
as cold as the program's do.
Both figures are read from the kernel's CPU clocks, which count in
nanoseconds; the program's is also split by thread.
Usage: poll_cpu.py <program> <poll_loop> [polls]"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bed import Bed, DataSource, wait_for  # noqa: E402



def cpu_seconds(pid):
    """Another process's CPU clock, as clock_getcpuclockid() names it:
    ~pid << 3 with the scheduler's clock (2)."""
    return time.clock_gettime(((~pid) << 3) | 2)


def thread_times(pid):
    """Each thread's run time from the scheduler's own figures, where the
    kernel shows them (/proc/.../sched, in milliseconds to the nanosecond)."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/sched") as f:
                line = next(l for l in f if l.startswith("se.sum_exec_runtime"))
            times[(int(tid), name)] = float(line.split(":")[1]) / 1000
        except (OSError, ValueError, StopIteration):
            pass
    return times


def main(binary, loop, polls):
    bed = Bed().start()
    source = DataSource()
    try:
        body = ("_____\r\n" + "x" * 100 + "\r\n") * ((1 << 20) // 109 + 1)
        body = body[: 1 << 20]
        source.set_body(body)
        exe = bed.install_program(binary)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w", newline="") as f:
            f.write(f"[General]\r\ndataurl={source.url()}\r\nrefresh=1\r\n")
        p = bed.launch(exe)
        bed.tray_icon("veltrask")
        # The first response alerts; measure the unchanged ones after it.
        wait_for(lambda: len(source.requests()) >= 2, timeout=10)
        time.sleep(0.5)
        n0, c0, t0 = len(source.requests()), cpu_seconds(p.pid), time.monotonic()
        threads0 = thread_times(p.pid)
        wait_for(lambda: len(source.requests()) >= n0 + polls, timeout=polls * 3)
        n1, t1 = len(source.requests()), time.monotonic()
        time.sleep(0.5)  # let the last response be handled
        c1 = cpu_seconds(p.pid)
        threads1 = thread_times(p.pid)
        program = (c1 - c0) / (n1 - n0)
        period_ms = round((t1 - t0) * 1000 / (n1 - n0))
        p.terminate()
        p.wait(timeout=10)

        # The same request target as the program's.
        def loop_per_poll(count, *period):
            out = subprocess.run([loop, "127.0.0.1", str(source.port), "/feed?extpassword=",
                                  str(count), *period], check=True, capture_output=True, text=True)
            per_poll, length, _ = out.stdout.split()
            return float(per_poll), length

        # Back to back many more polls: the loop is quick.
        warm, length = loop_per_poll(polls * 10)
        paced, _ = loop_per_poll(polls, str(period_ms))
        print(f"CPU per poll of an unchanged 1 MiB response: program {program * 1000:.2f} ms "
              f"over {n1 - n0} polls, one per {period_ms} ms")
        # By thread: the UI thread is the one whose id is the process's.
        for (tid, name), end in sorted(threads1.items()):
            spent = (end - threads0.get((tid, name), 0.0)) / (n1 - n0)
            if spent >= 0.005e-3:
                label = "UI thread" if tid == p.pid else f"thread {tid} ({name})"
                print(f"    {label}: {spent * 1000:.3f} ms")
        print(f"  minimal C loop back to back: {warm * 1000:.2f} ms over {polls * 10} polls of "
              f"{length} bytes, ratio {program / warm:.2f} (goal: at most 2)")
        print(f"  minimal C loop at the program's pace: {paced * 1000:.2f} ms over {polls} "
              f"polls, ratio {program / paced:.2f} (goal: at most 2)")
    finally:
        source.stop()
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 20)
