"""The Windows packages meeting the world they are installed into, under Wine
on the desktop test bed: the installer and the uninstaller with a copy of the
program running (it is asked to end, every file is replaced or removed, an
update starts it again, a copy that will not end stops them with a failing
code); a program folder the program may not write (its settings go to
%APPDATA%\\Veltrask); and "About" opening the page that came with the program,
from the portable folder and from the installed one. A copy that will not end
is played by stubborn_copy.exe (tests/e2e_windows/stubborn_copy.cpp).

    VELTRASK_WINDOWS_ZIP=build/windows/veltrask-windows-x64.zip \\
    VELTRASK_WINE_PREFIX=build/windows-wine/prefix \\
    VELTRASK_WINDOW_STATE=build/windows-build/bin/window_state.exe \\
    python3 tests/e2e_windows/test_wine_installer.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from about_opener import AboutOpener, page_problems  # noqa: E402
from bed import Bed, wait_for  # noqa: E402
from wine_bed import end_running, end_wine, run_wine, start_wine  # noqa: E402

ZIP = os.environ.get("VELTRASK_WINDOWS_ZIP", "")
SETUP = os.path.join(os.path.dirname(ZIP), "veltrask-setup.exe")
PREFIX_TEMPLATE = os.environ.get("VELTRASK_WINE_PREFIX", "")
WINDOW_STATE = os.environ.get("VELTRASK_WINDOW_STATE", "")
STUBBORN_COPY = os.path.join(os.path.dirname(WINDOW_STATE), "stubborn_copy.exe")
ICON_CLASS = "explorer.exe"  # Wine's tray icons are windows of its desktop process
PROGRAM_CLASS = "veltrask.exe"
APP_TITLE = "Veltrask"  # the error box's caption
DIALOG_TITLE = "Ρυθμίσεις"
# The installer's own exit code for a running copy that did not end.
EXIT_STILL_RUNNING = 3
LONG_AGO = 978307200  # 2001-01-01: older than any file the installer carries


class WineInstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bed = Bed().start()
        cls.prefix = start_wine(cls.bed, PREFIX_TEMPLATE)
        users = os.path.join(cls.prefix, "drive_c", "users")
        cls.user = next(u for u in os.listdir(users) if u != "Public")
        cls.home = os.path.join(users, cls.user)
        cls.folder = os.path.join(cls.home, "AppData", "Local", "Programs", "Veltrask")
        cls.windows_folder = r"C:\users\%s\AppData\Local\Programs\Veltrask" % cls.user

    @classmethod
    def tearDownClass(cls):
        end_wine(cls.prefix)
        cls.bed.stop()

    def setUp(self):
        self.running = []

    def tearDown(self):
        end_running(self.running)
        # Whatever the installer started, and the installed folder, go before the next test.
        for pid in self.program_processes():
            os.kill(pid, 9)
        wait_for(lambda: not self.program_processes(), timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.wine("reg", "delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
                  r"\Veltrask", "/f")

    # --- helpers -------------------------------------------------------------
    def wine(self, *argv, timeout=180):
        return run_wine(self.bed.env, *argv, timeout=timeout)

    def launch(self, exe, extra_env=None, stdout_path=None):
        env = dict(self.bed.env, **(extra_env or {}))
        out = open(stdout_path, "w") if stdout_path else subprocess.DEVNULL
        p = subprocess.Popen(["wine", exe], env=env, stdout=out, stderr=subprocess.DEVNULL,
                             start_new_session=True)
        if stdout_path:
            out.close()
        self.running.append(p)
        return p

    def program_processes(self):
        """Ids of the processes of this bed's prefix running veltrask.exe."""
        found = []
        for pid in (int(d) for d in os.listdir("/proc") if d.isdigit()):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().lower()
            except OSError:
                continue
            if (b"WINEPREFIX=" + self.prefix.encode() in environ and
                    b"veltrask.exe" in command):
                found.append(pid)
        return found

    def installed_files(self):
        return {os.path.relpath(os.path.join(d, f), self.folder)
                for d, _, files in os.walk(self.folder) for f in files}

    def install(self):
        done = self.wine(SETUP, "/S")
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        self.assertIn("veltrask.exe", self.installed_files())

    def uninstall(self):
        # "_?=" runs the uninstaller in place, so the call returns when it is done.
        return self.wine(os.path.join(self.folder, "uninstall.exe"), "/S",
                         "_?=" + self.windows_folder)

    def start_installed(self, extra_env=None):
        p = self.launch(os.path.join(self.folder, "veltrask.exe"), extra_env)
        self.assertIsNotNone(self.bed.tray_icon(ICON_CLASS, timeout=30), "no tray icon")
        ini = os.path.join(self.folder, "settings.ini")
        # The first start writes its keys one by one: once the last is there, it is running.
        self.assertTrue(wait_for(lambda: b"dataurl=" in self.read(ini), timeout=15))
        return p

    def choose(self, entry):
        """Menu entries: 1 Messages list, 2 Settings, 3 About, 4 Exit."""
        icon = self.bed.tray_icon(ICON_CLASS, timeout=30)
        self.assertIsNotNone(icon, "no tray icon")
        self.assertTrue(self.bed.open_tray_menu(icon, PROGRAM_CLASS), "the tray menu did not open")
        for _ in range(entry):
            self.bed.key_active("Down")
        self.bed.key_active("Return")

    def visible_titles(self):
        done = self.wine(WINDOW_STATE, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        return [w["title"] for w in (json.loads(line) for line in done.stdout.splitlines()
                                     if line.startswith("{")) if w["visible"]]

    @staticmethod
    def read(path):
        if not os.path.exists(path):
            return b""
        with open(path, "rb") as f:
            return f.read()

    # --- the tests -------------------------------------------------------------
    def test_uninstalling_while_it_runs_ends_it_and_removes_every_file(self):
        self.install()
        p = self.start_installed()
        # Asked to end as at the end of the logon, it saves the open settings dialog.
        self.choose(2)
        dialog = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE), timeout=10)
        self.assertIsNotNone(dialog, "the settings dialog did not open")
        self.bed.activate(dialog)
        self.bed.key_active("ctrl+a")
        self.bed._run(["xdotool", "type", "--delay", "30", "http://edited/"])
        done = self.uninstall()
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        self.assertEqual(p.wait(timeout=30), 0, "the program did not end cleanly")
        self.assertIn(b"dataurl=http://edited/\r\n",
                      self.read(os.path.join(self.folder, "settings.ini")))
        # The uninstaller cannot remove itself while it runs in place; settings.ini stays.
        self.assertEqual(self.installed_files(), {"uninstall.exe", "settings.ini"})
        self.assertFalse(os.path.exists(os.path.join(self.folder, "platforms")))
        self.assertEqual(self.program_processes(), [])

    def test_a_silent_update_over_a_running_copy_replaces_its_files_and_starts_it_again(self):
        self.install()
        replaced = ["veltrask.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "about.html",
                    os.path.join("platforms", "qwindows.dll")]
        for name in replaced:
            os.utime(os.path.join(self.folder, name), (LONG_AGO, LONG_AGO))
        p = self.start_installed()
        done = self.wine(SETUP, "/S")
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        self.assertEqual(p.wait(timeout=30), 0, "the running copy did not end cleanly")
        old = [name for name in replaced
               if os.path.getmtime(os.path.join(self.folder, name)) == LONG_AGO]
        self.assertEqual(old, [], "files left from before the update")
        # The copy that ran before runs again, the new one, from the same folder.
        self.assertTrue(wait_for(lambda: self.program_processes(), timeout=30),
                        "the program did not start again")
        self.assertIsNotNone(self.bed.tray_icon(ICON_CLASS, timeout=30), "no tray icon again")
        restarted = self.program_processes()
        self.choose(4)
        self.assertTrue(wait_for(lambda: not set(restarted) & set(self.program_processes()),
                                 timeout=20), "the restarted copy did not exit")

    def test_a_copy_that_will_not_end_stops_the_installer_and_the_uninstaller(self):
        self.install()
        # The stand-in runs as the installed program, holding its lock and its window.
        shutil.copy(STUBBORN_COPY, os.path.join(self.folder, "veltrask.exe"))
        ready = os.path.join(self.bed.tmp, "stubborn.txt")
        stubborn = self.launch(os.path.join(self.folder, "veltrask.exe"), stdout_path=ready)
        self.assertTrue(wait_for(lambda: b"ready" in self.read(ready), timeout=30),
                        "the stand-in did not start")
        before = {name: os.path.getmtime(os.path.join(self.folder, name))
                  for name in self.installed_files()}
        for what, run in (("installer", lambda: self.wine(SETUP, "/S")),
                          ("uninstaller", self.uninstall)):
            with self.subTest(what):
                done = run()
                self.assertEqual(done.returncode, EXIT_STILL_RUNNING, done.stdout[-2000:])
                after = {name: os.path.getmtime(os.path.join(self.folder, name))
                         for name in self.installed_files()}
                self.assertEqual(after, before, "files changed although it stopped")
                self.assertIsNone(stubborn.poll(), "the stand-in was ended by force")

    def test_a_read_only_program_folder_keeps_the_settings_in_appdata(self):
        # A read-only share: the unpacked folder mounted read-only over itself.
        folder = tempfile.mkdtemp(prefix="share-", dir=self.bed.tmp)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(folder)
        share = os.path.join(folder, "veltrask")
        subprocess.run(["mount", "--bind", "-o", "ro", share, share], check=True)
        self.addCleanup(subprocess.run, ["umount", share], check=True)
        appdata = os.path.join(self.home, "AppData", "Roaming", "Veltrask")
        shutil.rmtree(appdata, ignore_errors=True)
        self.launch(os.path.join(share, "veltrask.exe"))
        self.assertIsNotNone(self.bed.tray_icon(ICON_CLASS, timeout=30), "no tray icon")
        ini = os.path.join(appdata, "settings.ini")
        self.assertTrue(wait_for(lambda: b"dataurl=" in self.read(ini), timeout=15),
                        f"no settings file in {appdata}: {os.listdir(os.path.dirname(appdata))}")
        self.assertEqual(self.read(ini),
                         b"[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n")
        self.assertNotIn(APP_TITLE, self.visible_titles(), "an error box showed at start")
        self.assertFalse(os.path.exists(os.path.join(share, "settings.ini")))

    def test_about_opens_the_page_that_came_with_the_program(self):
        # Web pages open with the browser Windows has for .html; in Wine that is
        # winebrowser, which hands the page to the Linux desktop's opener, here a
        # stand-in. A prefix made without Wine's HTML engine lacks the machine's
        # association of .html with it (Wine reads no user association here).
        html = r"HKLM\Software\Classes\.html"
        done = self.wine("reg", "add", html, "/ve", "/d", "htmlfile", "/f")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.addCleanup(self.wine, "reg", "delete", html, "/f")
        opener = AboutOpener(self.bed)
        self.install()
        unpacked = tempfile.mkdtemp(prefix="portable-", dir=self.bed.tmp)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(unpacked)
        for package, folder in (("zip", os.path.join(unpacked, "veltrask")),
                                ("installer", self.folder)):
            with self.subTest(package):
                before = len(opener.opened(timeout=0))
                p = self.launch(os.path.join(folder, "veltrask.exe"), opener.env)
                self.assertIsNotNone(self.bed.tray_icon(ICON_CLASS, timeout=30), "no tray icon")
                self.choose(3)
                self.assertTrue(wait_for(lambda: len(opener.opened(timeout=0)) > before,
                                         timeout=30), "nothing was opened")
                opened = opener.opened()[before:]
                self.assertEqual(len(opened), 1, opened)
                self.assertIsNone(page_problems(opened[0], os.path.join(folder, "about.html")))
                self.choose(4)
                self.assertEqual(p.wait(timeout=20), 0)


if __name__ == "__main__":
    if not ZIP or not PREFIX_TEMPLATE or not WINDOW_STATE:
        sys.exit("VELTRASK_WINDOWS_ZIP, VELTRASK_WINE_PREFIX and VELTRASK_WINDOW_STATE name the zip,"
                 " the Wine prefix and window_state.exe")
    unittest.main(verbosity=2)
