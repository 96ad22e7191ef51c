"""Prints the CPU time the program takes, idle with its main window up, on a
desktop with no tray host at all (openbox alone, a private session bus that
can start nothing), beside its goal. The time is what the scheduler counted
for every thread (/proc/PID/task/*/schedstat), over a minute that starts once
the wait for a tray host is over and the program has settled; beside it the
process's own CPU clock, which keeps the time of threads that ended.
Usage: idle_without_tray.py <program> [seconds]"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bed import Bed, wait_for  # noqa: E402
from program_case import MAIN_TITLE  # noqa: E402
from startup_and_idle import settled  # noqa: E402

GOAL_MS_A_MINUTE = 5

# No <servicedir>: nothing (a watcher, a notification server) can be started on demand.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_bus_that_starts_nothing(bed):
    config = os.path.join(bed.tmp, "bus.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG.format(socket=os.path.join(bed.tmp, "bus-socket")))
    bus = bed._spawn(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                     stdout_file=subprocess.PIPE, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("the session bus did not start")
    bed.env["DBUS_SESSION_BUS_ADDRESS"] = address


def thread_cpu_ns(pid):
    """Each thread's time on a CPU so far, in nanoseconds, by thread id."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return times


def spent_ns(before, after):
    """What the threads took between two readings: a thread that came
    meanwhile counts from nothing; one that ended took what it took before
    it ended, which is lost (a worker the toolkit lets go when idle takes
    next to nothing)."""
    return sum(t - before.get(tid, 0) for tid, t in after.items())


def process_cpu_ns(pid):
    """The process's CPU clock: every thread's time, those that ended too."""
    return time.clock_gettime_ns(((~pid) << 3) | 2)


def main(binary, seconds):
    bed = Bed().start()
    try:
        bed.stop_tray()
        start_bus_that_starts_nothing(bed)
        exe = bed.install_program(binary)
        # No data source: nothing polls, so what is left is the program idling.
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w") as f:
            f.write("[General]\r\nrefresh=60\r\n")
        p = bed.launch(exe)
        try:
            if not wait_for(lambda: bed.window_by_title(MAIN_TITLE), timeout=30):
                raise RuntimeError("the main window never showed")
            settled(p.pid)
            before, began = thread_cpu_ns(p.pid), time.monotonic()
            clock_before = process_cpu_ns(p.pid)
            time.sleep(seconds)  # the span measured, not a wait for something
            after, span = thread_cpu_ns(p.pid), time.monotonic() - began
            clock_spent = process_cpu_ns(p.pid) - clock_before
            spent = spent_ns(before, after)
            ended = len(set(before) - set(after))
            per_minute = spent / 1e6 * 60 / span
            print(f"idle with the window up and no tray host: {per_minute:.2f} ms of CPU a minute "
                  f"({spent / 1e6:.2f} ms in {span:.0f} s over {len(after)} threads, {ended} ended "
                  f"meanwhile; goal under {GOAL_MS_A_MINUTE} ms a minute); the process's CPU "
                  f"clock, ended threads included: {clock_spent / 1e6 * 60 / span:.2f} ms a minute")
        finally:
            p.terminate()
            p.wait(timeout=10)
    finally:
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 60)
