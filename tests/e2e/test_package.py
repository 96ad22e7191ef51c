"""The Debian package: checked by lintian, installed with apt on this
machine, run from /usr/bin, then removed. An installed copy keeps its settings
in the user's configuration folder and gives tray hosts its icon's name; its
manual page and its AppStream metadata are where man and software centres
look for them."""
import glob
import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from about_opener import AboutOpener, choose_about, page_problems
from bed import Bed, wait_for
from desktops import XfceBed
from program_case import main

PACKAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "packages")
UNPRIVILEGED = (65534, 65534)
AS_USER = ("setpriv", f"--reuid={UNPRIVILEGED[0]}", f"--regid={UNPRIVILEGED[1]}", "--clear-groups", "--")
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
METAINFO = "/usr/share/metainfo/example.morvane.veltrask.metainfo.xml"
MODULES = "/usr/lib/x86_64-linux-gnu/veltrask"
# One lintian finding: its severity letter and its tag.
LINTIAN_TAG = re.compile(r"^([EWIPXCNO]): veltrask(?: \w+)?: (\S+)", re.M)


def apt(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return subprocess.run(["apt-get", "-y", "-qq", *args], env=env, capture_output=True, text=True,
                          timeout=300)


def write_user_settings(bed, text):
    """The settings file an installed copy reads, in the user's configuration folder."""
    folder = os.path.join(bed.env["XDG_CONFIG_HOME"], "veltrask")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w", newline="") as f:
        f.write(text)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        debs = sorted(glob.glob(os.path.join(PACKAGES, "veltrask_*_amd64.deb")))
        if not debs:
            raise RuntimeError("no package in build/packages: run scripts/package.sh")
        cls.deb = os.path.abspath(debs[-1])
        r = apt("install", "--no-install-recommends", cls.deb)
        if r.returncode != 0:
            apt("purge", "veltrask")
            raise RuntimeError("apt could not install the package:\n" + r.stderr)

    @classmethod
    def tearDownClass(cls):
        r = apt("purge", "veltrask")
        assert r.returncode == 0 and not os.path.exists("/usr/bin/veltrask"), r.stderr
        page = subprocess.run(["man", "-w", "veltrask"], capture_output=True, text=True)
        assert page.returncode != 0, "the manual page outlived the package: " + page.stdout

    def setUp(self):
        self.running = []
        self.beds = []

    def tearDown(self):
        for p in self.running:
            if p.poll() is None:
                p.kill()
                p.wait()
        for bed in self.beds:
            bed.stop()

    def test_installs_the_program_its_menu_and_autostart_entries_and_icons(self):
        self.assertTrue(os.access("/usr/bin/veltrask", os.X_OK))
        for entry in ("/usr/share/applications/veltrask.desktop", "/etc/xdg/autostart/veltrask.desktop"):
            v = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual((v.returncode, v.stdout), (0, ""), entry)
        for size in ICON_SIZES:
            self.assertTrue(os.path.exists(f"/usr/share/icons/hicolor/{size}x{size}/apps/veltrask.png"))
        self.assertTrue(os.path.exists("/usr/share/icons/hicolor/scalable/apps/veltrask.svg"))

    def test_lintian_finds_no_error_and_no_warning(self):
        r = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", self.deb],
                           capture_output=True, text=True, timeout=300)
        findings = [f"{severity}: {tag}" for severity, tag in LINTIAN_TAG.findall(r.stdout)
                    if severity in "EW"]
        self.assertEqual(findings, [], r.stdout)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_the_program_and_its_modules_are_built_hardened(self):
        features = {
            "position independent": r"Type:\s+DYN",
            "read-only relocations (relro)": r"\bGNU_RELRO\b",
            "bound at start (bindnow)": r"\(FLAGS(_1)?\)\s+.*\b(BIND_NOW|NOW)\b",
            "fortified libc functions": r"\b__\w+_chk\b",
            "stack protector": r"\b__stack_chk_fail\b",
        }
        self.assert_built_with("/usr/bin/veltrask", features)
        # The modules' code calls too little of the C library to show the
        # compiler's features for sure; the linker's are theirs as the program's.
        linked = {k: features[k] for k in ("read-only relocations (relro)", "bound at start (bindnow)")}
        for name in ("print", "sound", "secrets", "network"):
            self.assert_built_with(f"{MODULES}/libveltrask-{name}.so", linked)

    def assert_built_with(self, path, features):
        elf = subprocess.run(["readelf", "--file-header", "--program-headers", "--dynamic",
                              "--dyn-syms", "--wide", path],
                             capture_output=True, text=True, check=True).stdout
        for feature, pattern in features.items():
            with self.subTest(path=path, feature=feature):
                self.assertRegex(elf, pattern)

    def test_man_shows_the_manual_page(self):
        r = subprocess.run(["man", "--warnings", "veltrask"], capture_output=True, text=True,
                           env=dict(os.environ, MANPAGER="cat", LC_ALL="C.UTF-8"),
                           timeout=60)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertRegex(r.stdout, r"^VELTRASK\(1\)")
        self.assertRegex(r.stdout, r"NAME\s+veltrask \S tray notifier")

    def test_software_centres_get_valid_metadata_that_names_the_menu_entry(self):
        r = subprocess.run(["appstreamcli", "validate", "--no-net", METAINFO],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        component = ElementTree.parse(METAINFO).getroot()
        launchable = component.find("launchable[@type='desktop-id']")
        self.assertIsNotNone(launchable)
        self.assertTrue(os.path.exists(os.path.join("/usr/share/applications", launchable.text)))
        self.assertEqual(component.findtext("id"), os.path.basename(METAINFO)[:-len(".metainfo.xml")])
        installed = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "veltrask"],
                                   capture_output=True, text=True, check=True).stdout
        self.assertEqual([release.get("version") for release in component.iter("release")],
                         [installed])

    def test_run_by_a_user_it_keeps_its_settings_in_the_users_config_folder(self):
        bed = Bed().start()
        self.beds.append(bed)
        home = tempfile.mkdtemp(prefix="home-", dir=bed.tmp)
        os.chmod(bed.tmp, 0o755)
        os.chown(home, *UNPRIVILEGED)
        env = {"HOME": home, "XDG_CONFIG_HOME": "", "XDG_RUNTIME_DIR": home}
        p = bed.launch("/usr/bin/veltrask", extra_env=env, prefix=AS_USER)
        self.running.append(p)
        self.assertIsNotNone(bed.tray_icon("veltrask", timeout=20), "no tray icon")
        ini = os.path.join(home, ".config", "veltrask", "settings.ini")
        self.assertTrue(wait_for(lambda: os.path.exists(ini), timeout=10), "no settings file in ~/.config")
        self.assertEqual(os.stat(ini).st_uid, UNPRIVILEGED[0])

        def written():
            with open(ini, "rb") as f:
                return f.read()
        # The first start writes its keys one by one: wait for the last of them.
        wait_for(lambda: b"refresh=10" in written(), timeout=10)
        self.assertIn(b"refresh=10", written())
        self.assertFalse(os.path.exists("/usr/bin/settings.ini"))
        p.terminate()
        self.assertEqual(p.wait(timeout=10), 0)

    def test_about_opens_the_page_installed_in_the_data_folder(self):
        bed = Bed().start()
        self.beds.append(bed)
        opener = AboutOpener(bed)
        p = bed.launch("/usr/bin/veltrask", extra_env=opener.env)
        self.running.append(p)
        icon = bed.tray_icon("veltrask", timeout=20)
        self.assertIsNotNone(icon, "no tray icon")
        choose_about(bed, icon)
        opened = opener.opened()
        self.assertEqual(len(opened), 1, opened)
        self.assertIsNone(page_problems(opened[0], "/usr/share/veltrask/about.html"))
        self.assertIsNone(p.poll())

    def test_the_installed_program_opens_a_module_from_its_library_folder_at_first_use(self):
        bed = Bed().start()
        self.beds.append(bed)
        write_user_settings(bed, "[General]\r\ndataurl=http://127.0.0.1:9/none\r\nrefresh=2\r\n")
        p = bed.launch("/usr/bin/veltrask")
        self.running.append(p)
        self.assertIsNotNone(bed.tray_icon("veltrask", timeout=20), "no tray icon")

        def modules():
            with open(f"/proc/{p.pid}/maps") as f:
                return {os.path.basename(line.split()[-1]) for line in f
                        if line.split()[-1].startswith(MODULES + "/")}
        # The first poll needs the network module; nothing has needed the others.
        self.assertTrue(wait_for(lambda: "libveltrask-network.so" in modules(), timeout=20),
                        modules())
        self.assertEqual(modules(), {"libveltrask-network.so"})
        p.terminate()
        self.assertEqual(p.wait(timeout=10), 0)

    def test_a_status_notifier_host_gets_the_icons_name(self):
        bed = XfceBed().start()
        self.beds.append(bed)
        bed.start_panel()
        # The icon goes by its name while it shows the usual picture: with a data
        # source set, before its first poll. (Failing, not polling or a message
        # not yet seen are pictures the program draws.)
        write_user_settings(bed, "[General]\r\ndataurl=http://127.0.0.1:9/none\r\nrefresh=99\r\n")
        # Run by root, an installed copy still keeps its settings out of /usr/bin.
        p = bed.launch("/usr/bin/veltrask")
        self.running.append(p)
        item = bed.item_of(p.pid)
        self.assertIsNotNone(item)
        self.assertEqual(bed.item_property(item, "IconName"), "veltrask")
        p.terminate()
        self.assertEqual(p.wait(timeout=10), 0)
        self.assertTrue(os.path.exists(os.path.join(bed.env["XDG_CONFIG_HOME"], "veltrask", "settings.ini")))
        self.assertFalse(os.path.exists("/usr/bin/settings.ini"))


if __name__ == "__main__":
    main()
