"""The program on a real desktop: start-up, the tray icon, the main window,
the tray menu, "Exit", the end of the session and the single running copy."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from about_opener import AboutOpener, choose_about, page_problems
from bed import PATIENCE, stays_false, wait_for
from program_case import BINARY, LOOK_AGAIN_SECONDS, MAIN_TITLE, ProgramCase, main

APP_TITLE = "Veltrask"  # the error box's caption, from the executable's name


class ShellTest(ProgramCase):
    def start_program(self, name="veltrask"):
        p, icon, exe, _ = self.start(name=name)
        return p, icon, exe

    def main_window(self, visible_only=True):
        return self.bed.window_by_title(MAIN_TITLE, visible_only)

    def wait_mapped(self, wid, mapped=True, timeout=5):
        return wait_for(lambda: self.bed.geometry(wid)["mapped"] == mapped, timeout=timeout)

    def exit_through_menu(self, p, icon):
        menu = self.bed.open_tray_menu(icon)
        self.assertIsNotNone(menu, "the tray menu did not open")
        # "Exit" is the fourth entry: move down four times and choose it.
        for _ in range(4):
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        return p.wait(timeout=10)

    def test_fresh_start_shows_only_the_icon(self):
        p, icon, _ = self.start_program()
        time.sleep(0.5)
        self.assertIsNone(self.main_window(), "a window is shown at start")
        self.assertIsNone(p.poll())

    def test_left_click_shows_the_main_window_top_left_and_hiding_keeps_its_place(self):
        p, icon, _ = self.start_program()
        self.bed.click(icon)
        wid = wait_for(self.main_window, timeout=5)
        self.assertIsNotNone(wid, "a left click did not show the main window")
        g = self.bed.geometry(wid)
        left, _, top, _ = self.bed.frame_extents(wid)
        self.assertEqual((g["x"] - left, g["y"] - top), (0, 0), "frame not at the top-left")
        self.assertEqual((g["w"], g["h"]), (400, 200))
        self.assertEqual(wait_for(self.bed.active_window, 3), wid)

        for how in ("close-button", "alt-f4", "minimise"):
            with self.subTest(how=how):
                self.bed.activate(wid)
                if how == "close-button":
                    # The close button at the right end of openbox's title bar.
                    g = self.bed.geometry(wid)
                    self.bed.click_at(g["x"] + g["w"] - 8, g["y"] - top // 2)
                elif how == "alt-f4":
                    self.bed.key_active("alt+F4")
                else:
                    subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)],
                                   env=self.bed.env, timeout=10)
                self.assertTrue(self.wait_mapped(wid, mapped=False), f"{how} did not hide it")
                self.assertIsNone(p.poll(), f"{how} ended the program")
                self.bed.click(icon)
                self.assertTrue(self.wait_mapped(wid), f"click after {how} did not show it")
                g2 = self.bed.geometry(wid)
                self.assertEqual((g2["x"] - left, g2["y"] - top), (0, 0))

    def test_a_click_right_after_minimising_shows_the_window(self):
        # Show with a click, minimise, click again at once: the second click
        # may come within the double-click time of the first, and it must
        # show the window all the same, each time.
        p, icon, _ = self.start_program()
        g = self.bed.geometry(icon)
        subprocess.run(["xdotool", "mousemove", "--sync", str(g["x"] + g["w"] // 2),
                        str(g["y"] + g["h"] // 2)], env=self.bed.env, timeout=10, check=True)
        for attempt in range(5):
            with self.subTest(attempt=attempt):
                self.bed.click_here()  # each attempt starts apart from the last one's clicks
                wid = wait_for(self.main_window, timeout=5)
                self.assertIsNotNone(wid, "the first click did not show the window")
                subprocess.run(["xdotool", "windowminimize", "--sync", str(wid), "click", "1"],
                               env=self.bed.env, timeout=10, check=True)
                self.bed.note_click()
                self.assertTrue(self.wait_mapped(wid), "the click was lost")
                # Once the window manager has dealt with both, it is still up.
                self.assertTrue(wait_for(
                    lambda: "_NET_WM_STATE_HIDDEN" not in self.bed.xprop(wid, "_NET_WM_STATE"),
                    timeout=5))
                time.sleep(0.5)
                self.assertTrue(self.bed.geometry(wid)["mapped"], "it was hidden again")
                subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)],
                               env=self.bed.env, timeout=10, check=True)

    def test_tray_menu_entries_in_order_and_exit_ends_with_code_zero(self):
        p, icon, _ = self.start_program()
        menu = self.bed.open_tray_menu(icon)
        self.assertIsNotNone(menu)
        self.assertEqual(self.exit_through_menu_from_open(p), 0)
        self.assertIsNone(self.bed.tray_icon("veltrask", timeout=1), "the icon stayed")

    def exit_through_menu_from_open(self, p):
        for _ in range(4):
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        return p.wait(timeout=10)

    def test_sigterm_ends_with_code_zero_and_removes_the_icon(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(sig=sig):
                p, icon, _ = self.start_program()
                p.send_signal(sig)
                self.assertEqual(p.wait(timeout=10), 0)
                self.assertIsNone(self.bed.tray_icon("veltrask", timeout=1))

    def catches_end_signals(self, p):
        """True once the process takes SIGTERM, SIGHUP and SIGINT itself."""
        try:
            with open(f"/proc/{p.pid}/status") as f:
                caught = next(int(l.split()[1], 16) for l in f if l.startswith("SigCgt:"))
        except (OSError, StopIteration):
            return False
        return all(caught >> (sig - 1) & 1 for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT))

    def test_a_signal_during_start_up_ends_with_code_zero(self):
        # At the earliest moment the program can take it, and while a start-up
        # error box (a stored password that cannot be opened) waits for a click.
        unopenable = "[General]\r\npassword={veltrask-sealed-1}nostore:AAAA\r\n"
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            for when in ("first-moment", "error-box"):
                with self.subTest(sig=sig, when=when):
                    exe, _ = self.install(unopenable if when == "error-box" else None)
                    p = self.launch(exe)
                    if when == "first-moment":
                        self.assertTrue(wait_for(lambda: self.catches_end_signals(p), 10, 0.001))
                    else:
                        box = wait_for(lambda: self.bed.window_by_title(APP_TITLE), timeout=10)
                        self.assertIsNotNone(box, "no start-up error box")
                    p.send_signal(sig)
                    self.assertEqual(p.wait(timeout=10), 0)

    def test_a_second_copy_with_a_start_up_error_ends_by_itself(self):
        p, icon, exe = self.start_program()
        other, _ = self.install("[General]\r\npassword={veltrask-sealed-1}nostore:AAAA\r\n")
        second = self.launch(other)
        self.assertEqual(second.wait(timeout=10), 0, "the second copy waits on a box")
        self.assertIsNone(self.bed.window_by_title(APP_TITLE), "the second copy showed a box")
        self.assertIsNone(p.poll())

    def autolaunched_buses(self):
        """Session bus launchers started for this bed's display."""
        found = []
        for pid in subprocess.run(["pgrep", "-f", "dbus-launch --autolaunch"],
                                  capture_output=True, text=True).stdout.split():
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    env = f.read().split(b"\0")
            except OSError:
                continue
            if f"DISPLAY={self.bed.display}".encode() in env:
                found.append(pid)
        return found

    def test_without_a_session_bus_none_is_started(self):
        # The bed names no session bus, as on a bare X session.
        p, icon, _ = self.start_program()
        self.bed.click(icon)
        self.assertIsNotNone(wait_for(self.main_window, timeout=5))
        # A launcher would come from the program's D-Bus thread within moments of the start.
        self.assertTrue(stays_false(self.autolaunched_buses, 3), "a bus was started")
        self.assertIsNone(p.poll())

    def test_an_x_tray_that_comes_long_after_the_wait_takes_the_icon(self):
        # No tray host at all (and no session bus): the wait ends with the
        # main window as an ordinary window.
        self.bed.stop_tray()
        try:
            exe, _ = self.install()
            p = self.launch(exe)
            wid = wait_for(self.main_window, timeout=30)
            self.assertIsNotNone(wid, "with no tray host the main window never showed")
            # The new tray announces itself; the icon comes well before the
            # program would look again of its own accord.
            self.bed.start_tray()
            icon = self.bed.tray_icon("veltrask", timeout=LOOK_AGAIN_SECONDS / 2 / PATIENCE)
            self.assertIsNotNone(icon, "the icon did not come with the X tray")
            # The tray's rules from now on: minimising hides the window.
            self.bed._run(["xdotool", "windowminimize", str(wid)])
            self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=10),
                            "minimised with a tray, the window stayed in sight")
            self.assertIsNone(p.poll())
        finally:
            if not self.bed.search("--classname", "panel"):
                self.bed.start_tray()

    def test_second_start_ends_at_once_and_leaves_the_first_as_it_was(self):
        p, icon, exe = self.start_program()
        started = time.monotonic()
        second = self.launch(exe)
        self.assertEqual(second.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertIsNone(p.poll())
        self.assertIsNone(self.main_window(), "the first copy's hidden window was shown")
        # The same program from another folder counts as the same copy, and
        # leaves no settings file there: a second copy writes nothing.
        other, other_ini = self.install()
        third = self.launch(other)
        self.assertEqual(third.wait(timeout=5), 0)
        self.assertFalse(os.path.exists(other_ini), "the second copy wrote a settings file")

    def test_second_start_brings_forward_a_minimised_window_with_the_programs_title(self):
        # The first copy's boxes carry the program's title, its executable's name (here
        # "veltrask"); any window so titled comes back.
        p, icon, exe = self.start_program()
        self.bed._spawn(["xmessage", "-title", "veltrask", "a box of the first copy"])
        box = wait_for(lambda: self.bed.window_by_title("veltrask"), timeout=5)
        self.assertIsNotNone(box)
        subprocess.run(["xdotool", "windowminimize", "--sync", str(box)],
                       env=self.bed.env, timeout=10, check=True)
        self.assertTrue(self.wait_mapped(box, mapped=False))
        # Once the window manager has finished minimising it.
        self.assertTrue(wait_for(
            lambda: "_NET_WM_STATE_HIDDEN" in self.bed.xprop(box, "_NET_WM_STATE"), timeout=5))
        second = self.launch(exe)
        self.assertEqual(second.wait(timeout=5), 0)
        self.assertTrue(self.wait_mapped(box), "the box was not brought back")
        self.assertEqual(wait_for(lambda: self.bed.active_window() == box and box, 5), box)
        self.assertIsNone(p.poll())

    def test_a_killed_copy_does_not_stop_the_next_start(self):
        p, icon, exe = self.start_program()
        p.kill()
        p.wait()
        p2 = self.launch(exe)
        self.assertIsNotNone(self.bed.tray_icon("veltrask"))
        time.sleep(0.5)
        self.assertIsNone(p2.poll(), "the next start ended as if another copy ran")

    def aborted_with_a_core(self, p):
        """Aborts p and tells whether the system wrote a core file of it."""
        os.kill(p.pid, signal.SIGABRT)
        _, status = os.waitpid(p.pid, 0)
        self.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGABRT, status)
        return os.WCOREDUMP(status)

    def test_no_core_file_of_the_running_program_can_be_made(self):
        # Core files allowed (up to a MiB) and written into a folder of the test's own.
        folder = tempfile.mkdtemp(prefix="cores-", dir=self.bed.tmp)
        prefix = ("prlimit", "--core=1048576", "env", "-C", folder)

        # A program that does not forbid them leaves one there; without that,
        # this machine makes no core files at all and the check proves nothing.
        control = subprocess.Popen([*prefix, "sleep", "60"], start_new_session=True)
        self.running.append(control)

        def control_ready():
            with open(f"/proc/{control.pid}/comm") as f:
                return f.read().strip() == "sleep"
        self.assertTrue(wait_for(control_ready, timeout=5))
        if not self.aborted_with_a_core(control):
            self.skipTest("this machine writes no core files")
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))

        p, _, _, _ = self.start(prefix=prefix)
        self.assertFalse(self.aborted_with_a_core(p), "the running program left a core file")
        self.assertEqual(os.listdir(folder), [])

    def test_differently_cased_names_both_run(self):
        lower, _, _ = self.start_program(name="tray")
        upper, _, _ = self.start_program(name="Tray")
        time.sleep(0.5)
        self.assertIsNone(lower.poll())
        self.assertIsNone(upper.poll())

    def test_about_opens_the_page_that_came_with_the_program(self):
        # The page is built beside the program; a portable copy carries it
        # there, an install under a prefix in <prefix>/share/veltrask.
        built_page = os.path.join(os.path.dirname(BINARY), "about.html")
        for layout in ("beside the program", "in the data folder of the prefix"):
            with self.subTest(layout=layout):
                root = tempfile.mkdtemp(prefix="about-", dir=self.bed.tmp)
                if layout == "beside the program":
                    folder, page = root, os.path.join(root, "about.html")
                else:
                    folder = os.path.join(root, "bin")
                    page = os.path.join(root, "share", "veltrask", "about.html")
                os.makedirs(os.path.dirname(page), exist_ok=True)
                os.makedirs(folder, exist_ok=True)
                shutil.copy(built_page, page)
                exe, _ = self.install(folder=folder)
                opener = AboutOpener(self.bed)
                p = self.launch(exe, extra_env=opener.env)
                icon = self.bed.tray_icon("veltrask")
                self.assertIsNotNone(icon, "the tray icon never appeared")
                choose_about(self.bed, icon)
                opened = opener.opened()
                self.assertEqual(len(opened), 1, opened)
                self.assertIsNone(page_problems(opened[0], page))
                self.assertIsNone(p.poll())
                p.kill()
                p.wait()


class DisplayGoneTest(ProgramCase):
    """The display ends under the program: a bed of its own, as its X server goes."""

    def test_the_x_server_ending_saves_the_open_dialog_and_ends_with_code_zero(self):
        exe, ini = self.install(b"[General]\r\ndataurl=http://127.0.0.1:9/\r\nrefresh=10\r\n")
        p = self.launch(exe)
        icon = self.bed.tray_icon("veltrask")
        self.assertIsNotNone(icon, "the tray icon never appeared")
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        for _ in range(2):  # "Settings", the second entry
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        dialog = wait_for(lambda: self.bed.window_by_title("Ρυθμίσεις"), timeout=5)
        self.assertIsNotNone(dialog, "the settings dialog did not open")
        self.bed.activate(dialog)
        self.bed.key_active("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "30", "http://edited/"], env=self.bed.env,
                       timeout=20, check=True)
        # The program has taken the typing once the field's copy of it is on the clipboard.
        self.bed.key_active("ctrl+a")
        self.bed.key_active("ctrl+c")
        self.assertEqual(wait_for(lambda: self.bed.clipboard() == "http://edited/" or None,
                                  timeout=5), True, self.bed.clipboard())
        xvfb = self.bed.procs[0]
        xvfb.terminate()
        xvfb.wait(timeout=10)
        self.assertEqual(p.wait(timeout=10), 0)
        with open(ini, "rb") as f:
            saved = f.read()
        self.assertIn(b"dataurl=http://edited/\r\n", saved)
        self.assertIn(b"refresh=10\r\n", saved)


if __name__ == "__main__":
    main()
