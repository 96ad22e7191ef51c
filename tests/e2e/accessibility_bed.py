"""The desktop test bed with the accessibility bus a screen reader uses: a
session bus, the accessibility bus's launcher (which starts its own bus and
the registry of accessible programs), and a reader that gets what a screen
reader would, over AT-SPI."""
import json
import os
import subprocess

from bed import Bed, wait_for
from desktops import SessionBusMixin

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_reader.py")
# pyatspi is a package of the system's Python, whatever Python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibleBed(SessionBusMixin, Bed):
    # The program's toolkit talks to the accessibility bus without waiting
    # for a screen reader to ask it to.
    program_env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def start(self):
        super().start()
        self.env.pop("NO_AT_BRIDGE", None)
        self.start_session_bus()
        self._spawn([LAUNCHER, "--launch-immediately"])
        address = wait_for(lambda: self._accessibility_bus(), timeout=10)
        if not address:
            raise RuntimeError("the accessibility bus did not start")
        # The launcher ends the bus it started, and the registry on it goes
        # with the bus, when the bed ends the launcher. Programs find the bus
        # over the session bus, as on a desktop (a program told the address
        # by AT_SPI_BUS_ADDRESS connects to it but is never listed); only the
        # reader is told it.
        self.accessibility_bus = address
        # A desktop session starts the registry before its programs: a
        # program that comes earlier is not listed by one started later.
        registry = wait_for(lambda: subprocess.run(
            ["busctl", f"--address={address}", "call", "org.a11y.atspi.Registry",
             "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren"],
            capture_output=True).returncode == 0, timeout=10)
        if not registry:
            raise RuntimeError("the registry of accessible programs did not start")
        return self

    def _accessibility_bus(self):
        reply = self.busctl("call", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress")
        if not reply or not reply.startswith("s "):
            return None
        return json.loads(reply[2:])

    def launch(self, program, extra_env=None, prefix=()):
        env = dict(self.program_env)
        env.update(extra_env or {})
        return super().launch(program, env, prefix)

    def _reader_env(self):
        return dict(self.env, AT_SPI_BUS_ADDRESS=self.accessibility_bus)

    def accessible_tree(self, app="veltrask"):
        out = subprocess.run([SYSTEM_PYTHON, READER, "tree", app], env=self._reader_env(),
                             capture_output=True, text=True, timeout=30)
        return json.loads(out.stdout or "[]")

    def listen(self, log_path):
        """Starts a reader that writes the events it hears, a JSON line each,
        to log_path; returns once it listens."""
        log = open(log_path, "w")
        self.procs.append(subprocess.Popen([SYSTEM_PYTHON, READER, "events"], env=self._reader_env(),
                                           stdout=log, stderr=subprocess.DEVNULL))
        wait_for(lambda: "listening" in open(log_path).read(), timeout=15)
        return log_path
