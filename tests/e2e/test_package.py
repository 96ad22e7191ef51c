"""The Debian package: installed with apt on this machine, run from
/usr/bin as an unprivileged user on the openbox bed, then removed. An
installed copy keeps its settings in the user's configuration folder."""
import glob
import os
import subprocess
import tempfile
import unittest

from bed import Bed, wait_for
from program_case import main

PACKAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "packages")
UNPRIVILEGED = (65534, 65534)
AS_USER = ("setpriv", f"--reuid={UNPRIVILEGED[0]}", f"--regid={UNPRIVILEGED[1]}", "--clear-groups", "--")
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def apt(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return subprocess.run(["apt-get", "-y", "-qq", *args], env=env, capture_output=True, text=True,
                          timeout=300)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        debs = sorted(glob.glob(os.path.join(PACKAGES, "veltrask_*_amd64.deb")))
        if not debs:
            raise RuntimeError("no package in build/packages: run scripts/package.sh")
        cls.deb = os.path.abspath(debs[-1])
        cls.bed = Bed().start()

    @classmethod
    def tearDownClass(cls):
        cls.bed.stop()

    def setUp(self):
        self.running = []

    def tearDown(self):
        for p in self.running:
            if p.poll() is None:
                p.kill()
                p.wait()
        apt("remove", "veltrask")

    def test_installed_with_apt_it_runs_for_a_user_with_settings_in_the_config_folder(self):
        r = apt("install", "--no-install-recommends", self.deb)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.access("/usr/bin/veltrask", os.X_OK))
        for entry in ("/usr/share/applications/veltrask.desktop", "/etc/xdg/autostart/veltrask.desktop"):
            v = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual((v.returncode, v.stdout), (0, ""), entry)
        for size in ICON_SIZES:
            self.assertTrue(os.path.exists(f"/usr/share/icons/hicolor/{size}x{size}/apps/veltrask.png"))
        self.assertTrue(os.path.exists("/usr/share/icons/hicolor/scalable/apps/veltrask.svg"))

        home = tempfile.mkdtemp(prefix="home-", dir=self.bed.tmp)
        os.chmod(self.bed.tmp, 0o755)
        os.chown(home, *UNPRIVILEGED)
        env = {"HOME": home, "XDG_CONFIG_HOME": "", "XDG_RUNTIME_DIR": home}
        p = self.bed.launch("/usr/bin/veltrask", extra_env=env, prefix=AS_USER)
        self.running.append(p)
        self.assertIsNotNone(self.bed.tray_icon("veltrask", timeout=20), "no tray icon")
        ini = os.path.join(home, ".config", "veltrask", "settings.ini")
        self.assertTrue(wait_for(lambda: os.path.exists(ini), timeout=10), "no settings file in ~/.config")
        self.assertEqual(os.stat(ini).st_uid, UNPRIVILEGED[0])
        with open(ini, "rb") as f:
            self.assertIn(b"refresh=10", f.read())
        self.assertFalse(os.path.exists("/usr/bin/settings.ini"))
        p.terminate()
        self.assertEqual(p.wait(timeout=10), 0)

        r = apt("remove", "veltrask")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(os.path.exists("/usr/bin/veltrask"))


if __name__ == "__main__":
    main()
