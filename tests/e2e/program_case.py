"""The frame every end-to-end suite shares: a desktop test bed for the whole
class (with a data source and a sound server when the class asks for them),
and program copies that each test starts and that are ended after it."""
import os
import sys
import unittest

from bed import Bed, DataSource

BINARY = os.environ.get("VELTRASK_BIN", "")
MAIN_TITLE = "Veltrask - Morvane systems"
# Once its wait for a tray host is over, the program still looks for one
# this often, in case a host comes in a way it does not hear of: a host
# found much sooner was heard of.
LOOK_AGAIN_SECONDS = 60


class ProgramCase(unittest.TestCase):
    bed_type = Bed  # the desktop the class runs on
    with_source = False
    with_sound = False

    @classmethod
    def setUpClass(cls):
        cls.bed = cls.bed_type().start()
        cls.source = None
        # A class whose set-up fails gets no tear-down: end what was started.
        try:
            if cls.with_sound:
                cls.bed.start_sound()
            cls.source = DataSource() if cls.with_source else None
        except BaseException:
            cls.bed.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.source:
            cls.source.stop()
        cls.bed.stop()

    def setUp(self):
        self.running = []

    def tearDown(self):
        for p in self.running:
            if p.poll() is None:
                p.kill()
                p.wait()

    def install(self, settings=None, name="veltrask", folder=None):
        """A copy of the program in a folder of its own, with this settings
        file beside it (text or bytes, written as they are) when given."""
        exe = self.bed.install_program(BINARY, name=name, folder=folder)
        ini = os.path.join(os.path.dirname(exe), "settings.ini")
        if settings is not None:
            with open(ini, "wb") as f:
                f.write(settings.encode() if isinstance(settings, str) else settings)
        return exe, ini

    def launch(self, exe, prefix=(), extra_env=None):
        p = self.bed.launch(exe, extra_env, prefix=prefix)
        self.running.append(p)
        return p

    def start(self, settings=None, name="veltrask", prefix=(), extra_env=None):
        """Installs and starts the program; waits for its tray icon."""
        exe, ini = self.install(settings, name=name)
        p = self.launch(exe, prefix, extra_env)
        icon = self.bed.tray_icon(name)
        self.assertIsNotNone(icon, "the tray icon never appeared")
        return p, icon, exe, ini


def main():
    if not BINARY:
        sys.exit("VELTRASK_BIN names the program to test")
    unittest.main(verbosity=2)
