"""Prints the CPU time per poll of an unchanged 1 MiB response in the
running program, against a curl process fetching the same page in the same
run, and their ratio. Usage: poll_cpu.py <program> [polls]"""
import os
import resource
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bed import Bed, DataSource, wait_for  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def main(binary, polls):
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
        n0, c0 = len(source.requests()), cpu_seconds(p.pid)
        wait_for(lambda: len(source.requests()) >= n0 + polls, timeout=polls * 3)
        time.sleep(0.5)  # let the last response be handled
        n1, c1 = len(source.requests()), cpu_seconds(p.pid)
        program = (c1 - c0) / (n1 - n0)
        p.terminate()
        p.wait(timeout=10)

        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        for _ in range(polls):
            subprocess.run(["curl", "-s", "--noproxy", "*", "-o", "/dev/null", source.url()],
                           check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        curl = ((after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)) / polls
        print(f"CPU per poll of an unchanged 1 MiB response: program {program * 1000:.1f} ms, "
              f"curl process {curl * 1000:.1f} ms, ratio {program / curl:.2f} (target <= 1), "
              f"over {n1 - n0} polls")
    finally:
        source.stop()
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20)
