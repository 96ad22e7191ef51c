"""The settings dialog on a real desktop: opened from the tray menu, edited
with the keyboard, closed with Alt+F4; what it saves and what the poller then
does; a settings file that cannot be written; "Settings" while it is open."""
import os
import re
import signal
import subprocess
import time

from bed import wait_for
from program_case import ProgramCase, main

DIALOG_TITLE = "Ρυθμίσεις"
APP_TITLE = "Veltrask"  # the error box's caption, from the executable's name
SEALED_PREFIX = b"{veltrask-sealed-"


class SettingsDialogTest(ProgramCase):
    with_source = True

    def setUp(self):
        super().setUp()
        self.source.set_body("_____\r\nhello\r\n")

    # --- driving the program ---------------------------------------------
    def start_installed(self, exe, prefix=()):
        p = self.launch(exe, prefix)
        icon = self.bed.tray_icon("veltrask")
        self.assertIsNotNone(icon, "the tray icon never appeared")
        return p, icon

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.bed.env, timeout=20, check=True)

    def choose_settings(self, icon):
        """Right click on the icon, then "Settings", the second entry of the menu."""
        self.assertIsNotNone(self.bed.open_tray_menu(icon),
                             "the tray menu did not open")
        self.bed.key_active("Down")
        self.bed.key_active("Down")
        self.bed.key_active("Return")

    def open_dialog(self, icon):
        self.choose_settings(icon)
        wid = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE), timeout=5)
        self.assertIsNotNone(wid, "the settings dialog did not open")
        self.bed.activate(wid)
        return wid

    def close_with_alt_f4(self, wid):
        self.bed.activate(wid)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: not self.bed.geometry(wid)["mapped"], timeout=5),
                        "Alt+F4 did not close the dialog")

    def replace_text(self, text):
        """Selects everything in the focused field and types text over it."""
        self.bed.key_active("ctrl+a")
        self.xdotool("type", "--delay", "30", text)

    def saved_after_close(self, ini, done):
        """The settings file once the close's writes have got as far as done() tells."""
        def read():
            with open(ini, "rb") as f:
                data = f.read()
            return data if done(data) else None
        return wait_for(read, timeout=5) or open(ini, "rb").read()

    def error_box(self):
        return self.bed.window_by_title(APP_TITLE)

    def dismiss_error_box(self, box):
        self.bed.activate(box)
        self.bed.key_active("Return")
        self.assertTrue(wait_for(lambda: self.error_box() is None, timeout=5),
                        "the error box stayed")

    def requests_to(self, path, since):
        prefix = f"GET {path}?".encode()
        return [r for r in self.source.requests()[since:] if r.startswith(prefix)]

    def arrival_times(self, path, since, count, timeout):
        """Watches the data source and notes when each request for path arrives."""
        times = []
        end = time.monotonic() + timeout
        while len(times) < count and time.monotonic() < end:
            seen = len(self.requests_to(path, since))
            while len(times) < seen:
                times.append(time.monotonic())
            time.sleep(0.05)
        return times

    # --- the tests ---------------------------------------------------------
    def test_edits_are_saved_with_the_password_sealed_and_applied_at_close(self):
        old, new = self.source.url("/old"), self.source.url("/new")
        before = (f"[General]\r\ndataurl={old}\r\nrefresh=99\r\nAudio=/s/a.wav\r\n"
                  f"password=p w&\r\n").encode()
        exe, ini = self.install(before)
        p, icon = self.start_installed(exe)
        wid = self.open_dialog(icon)

        # The address field has the focus; Tab leads on to the sound field
        # and then to the spin field.
        self.replace_text(new)
        self.bed.key_active("Tab")
        self.bed.key_active("Tab")
        self.replace_text("2")
        since = len(self.source.requests())
        self.close_with_alt_f4(wid)
        closed = time.monotonic()

        saved = self.saved_after_close(ini, lambda d: b"password=" + SEALED_PREFIX in d)
        m = re.fullmatch(rb"\[General\]\r\ndataurl=(.*)\r\nrefresh=2\r\nAudio=/s/a.wav\r\n"
                         rb"password=(.*)\r\n", saved)
        self.assertIsNotNone(m, saved)
        self.assertEqual(m.group(1), new.encode())
        self.assertTrue(m.group(2).startswith(SEALED_PREFIX), saved)

        # The next request goes to the new address, a full new period after
        # the close, and polling goes on at that period.
        times = self.arrival_times("/new", since, count=3, timeout=15)
        self.assertEqual(len(times), 3, "no polling at the new address and period")
        self.assertGreater(times[0] - closed, 1.5)
        self.assertGreater(times[1] - times[0], 1.5)
        self.assertGreater(times[2] - times[1], 1.5)
        self.assertEqual(self.requests_to("/new", since)[0].split(b"\r\n")[0],
                         b"GET /new?extpassword=p%20w%26 HTTP/1.0")
        self.assertEqual(self.requests_to("/old", since), [])

        # The sealed password opens at the next start.
        p.kill()
        p.wait()
        since = len(self.source.requests())
        self.start_installed(exe)
        self.assertTrue(wait_for(lambda: self.requests_to("/new", since), timeout=8))
        self.assertEqual(self.requests_to("/new", since)[0].split(b"\r\n")[0],
                         b"GET /new?extpassword=p%20w%26 HTTP/1.0")

    def test_closing_unchanged_writes_crlf_and_seals_a_password_kept_in_the_clear(self):
        url = self.source.url("/same")
        before = f"[General]\ndataurl={url}\nrefresh=7\nAudio=/s/a.wav\npassword=pw\n".encode()
        exe, ini = self.install(before)
        p, icon = self.start_installed(exe)
        self.close_with_alt_f4(self.open_dialog(icon))

        saved = self.saved_after_close(ini, lambda d: b"password=" + SEALED_PREFIX in d)
        head = f"[General]\r\ndataurl={url}\r\nrefresh=7\r\nAudio=/s/a.wav\r\npassword=".encode()
        self.assertTrue(saved.startswith(head + SEALED_PREFIX), saved)
        self.assertTrue(saved.endswith(b"\r\n"))
        self.assertEqual(saved.count(b"\n"), 5)
        self.assertEqual(saved.count(b"\r\n"), 5)

    def test_a_password_kept_in_the_clear_is_sealed_within_a_second_of_start(self):
        url = self.source.url("/clear")
        head = f"; kept\r\n[General]\r\ndataurl={url}\r\nrefresh=2\r\nAudio=\r\npassword=".encode()
        tail = b"\r\n[Other]\r\npassword=x\r\n"
        exe, ini = self.install(head + b"p w&" + tail)
        os.chmod(ini, 0o644)  # as an older copy left it
        since = len(self.source.requests())
        self.launch(exe)

        def sealed():
            with open(ini, "rb") as f:
                data = f.read()
            return data if SEALED_PREFIX in data else None
        saved = wait_for(sealed, timeout=1.0)
        self.assertIsNotNone(saved, "the password was still in the clear a second after start")
        self.assertTrue(saved.startswith(head + SEALED_PREFIX) and saved.endswith(tail), saved)
        self.assertNotIn(b"p w&", saved)
        self.assertEqual(os.stat(ini).st_mode & 0o777, 0o600)

        # The requests still carry the password.
        self.assertTrue(wait_for(lambda: self.requests_to("/clear", since), timeout=8))
        self.assertEqual(self.requests_to("/clear", since)[0].split(b"\r\n")[0],
                         b"GET /clear?extpassword=p%20w%26 HTTP/1.0")

    def test_first_shown_centred_on_the_desktop_then_where_it_was_closed(self):
        exe, ini = self.install(b"[General]\r\nrefresh=99\r\n")
        p, icon = self.start_installed(exe)
        wid = self.open_dialog(icon)

        def centred_place():
            # Placed again once the window manager has framed it: wait for that.
            left, right, top, bottom = self.bed.frame_extents(wid)
            g = self.bed.geometry(wid)
            outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
            place = (g["x"] - left, g["y"] - top)
            return g if place == (640 - outer_w // 2, 512 - outer_h // 2) else None
        g = wait_for(centred_place, timeout=5)
        self.assertIsNotNone(g, f"not centred: {self.bed.geometry(wid)}")
        # 450 wide in the font it was laid out for; a wider font widens it.
        self.assertEqual(g["h"], 115)
        self.assertGreaterEqual(g["w"], 450)

        self.xdotool("windowmove", "--sync", str(wid), "100", "120")
        moved = wait_for(lambda: (lambda h: h if (h["x"], h["y"]) != (g["x"], g["y"]) else None)(
            self.bed.geometry(wid)), timeout=5)
        self.assertIsNotNone(moved, "the dialog could not be moved")
        self.close_with_alt_f4(wid)

        wid = self.open_dialog(icon)
        again = self.bed.geometry(wid)
        self.assertEqual((again["x"], again["y"]), (moved["x"], moved["y"]))
        self.close_with_alt_f4(wid)

    def test_centred_by_its_outer_size_when_the_window_manager_frames_it_late(self):
        # A busy window manager answers late: held still while the dialog
        # is made and shown, it frames the dialog only afterwards.
        exe, ini = self.install(b"[General]\r\nrefresh=99\r\n")
        p, icon = self.start_installed(exe)
        self.assertIsNotNone(self.bed.open_tray_menu(icon),
                             "the tray menu did not open")
        wm = self.bed.window_manager
        os.kill(wm.pid, signal.SIGSTOP)
        try:
            self.bed.key_active("Down")
            self.bed.key_active("Down")
            self.bed.key_active("Return")
            made = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE, visible_only=False),
                            timeout=5)
            self.assertIsNotNone(made, "the settings dialog was not made")
            time.sleep(2.5)  # how late the window manager is: the fault, not a wait
        finally:
            os.kill(wm.pid, signal.SIGCONT)
        wid = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE), timeout=5)
        self.assertIsNotNone(wid, "the settings dialog did not appear")

        def centred():
            left, right, top, bottom = self.bed.frame_extents(wid)
            g = self.bed.geometry(wid)
            outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
            return (g["x"] - left, g["y"] - top) == (640 - outer_w // 2, 512 - outer_h // 2)
        self.assertTrue(wait_for(centred, timeout=5), f"not centred: {self.bed.geometry(wid)}")
        self.close_with_alt_f4(wid)

    def test_a_settings_file_that_cannot_be_written_shows_the_error_and_applies_nothing(self):
        old = self.source.url("/kept")
        exe, ini = self.install(
            f"[General]\r\ndataurl={old}\r\nrefresh=2\r\nAudio=\r\npassword=\r\n".encode())
        with open(ini, "rb") as f:
            before = f.read()
        # Any file the program writes may be at most as long as the settings
        # file is now: a longer address cannot be saved.
        p, icon = self.start_installed(exe, prefix=("prlimit", f"--fsize={len(before)}"))
        since = len(self.source.requests())
        self.assertTrue(wait_for(lambda: self.requests_to("/kept", since), timeout=8))

        wid = self.open_dialog(icon)
        self.replace_text(self.source.url("/a-much-longer-new-address"))
        self.bed.key_active("Tab")
        self.bed.key_active("Tab")
        self.replace_text("5")
        self.close_with_alt_f4(wid)
        box = wait_for(self.error_box, timeout=5)
        self.assertIsNotNone(box, "no error box")
        self.assertIsNone(p.poll(), "the program ended")
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), before)
        # Nothing left beside the program but its settings (and the modules it came with).
        left = [n for n in os.listdir(os.path.dirname(exe)) if not n.startswith("libveltrask-")]
        self.assertEqual(sorted(left), ["settings.ini", "veltrask"])
        self.dismiss_error_box(box)

        # The poller keeps the old address and period.
        since = len(self.source.requests())
        times = self.arrival_times("/kept", since, count=2, timeout=8)
        self.assertEqual(len(times), 2, "polling at the old address stopped")
        self.assertLess(times[1] - times[0], 4.5, "the period changed")
        self.assertEqual(self.requests_to("/a-much-longer-new-address", 0), [])
        self.assertIsNone(p.poll())

    def test_settings_chosen_while_the_dialog_is_open_shows_the_error_and_keeps_it_open(self):
        old, new = self.source.url("/first"), self.source.url("/second")
        before = f"[General]\r\ndataurl={old}\r\nrefresh=99\r\nAudio=\r\npassword=\r\n".encode()
        exe, ini = self.install(before)
        p, icon = self.start_installed(exe)
        wid = self.open_dialog(icon)
        self.replace_text(new)

        self.choose_settings(icon)
        box = wait_for(self.error_box, timeout=5)
        self.assertIsNotNone(box, "no error box")
        self.assertEqual(len(self.bed.search("--onlyvisible", "--name", DIALOG_TITLE)), 1)
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), before, "the failed command saved")
        self.dismiss_error_box(box)
        self.assertTrue(self.bed.geometry(wid)["mapped"], "the dialog closed")

        # The open dialog's own command saves when it closes.
        self.close_with_alt_f4(wid)
        line = f"dataurl={new}\r\n".encode()
        self.assertIn(line, self.saved_after_close(ini, lambda d: line in d))


    def test_exit_while_the_dialog_is_open_saves_it_and_ends_with_code_zero(self):
        exe, ini = self.install(b"[General]\r\ndataurl=http://old/\r\nrefresh=10\r\n")
        p, icon = self.start_installed(exe)
        self.open_dialog(icon)
        self.replace_text("http://edited/")
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        for _ in range(4):  # "Exit", the fourth entry
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        self.assertEqual(p.wait(timeout=10), 0)
        with open(ini, "rb") as f:
            saved = f.read()
        self.assertIn(b"dataurl=http://edited/\r\n", saved)
        self.assertIn(b"refresh=10\r\n", saved)


if __name__ == "__main__":
    main()
