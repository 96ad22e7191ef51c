"""The message list and the settings dialog on a real desktop: minimising
one keeps its modal show, asking for it again brings it back, neither has an
entry in the task bar (only the main window has one), and both belong to the
main window and open above it, also once an alert keeps it above the others."""
import os
import subprocess

from bed import wait_for
from program_case import MAIN_TITLE, ProgramCase, main

LIST_TITLE = "Messages list"
DIALOG_TITLE = "Ρυθμίσεις"
APP_TITLE = "Veltrask"  # the error box's caption
ENTRIES = {LIST_TITLE: 1, DIALOG_TITLE: 2}  # place in the tray menu


class SecondaryWindowsTest(ProgramCase):
    with_source = True

    def setUp(self):
        super().setUp()
        self.source.set_body("_____\r\nhello\r\n")

    def choose(self, icon, title):
        self.assertIsNotNone(self.bed.open_tray_menu(icon),
                             "the tray menu did not open")
        for _ in range(ENTRIES[title]):
            self.bed.key_active("Down")
        self.bed.key_active("Return")

    def open(self, icon, title):
        # The menu's keys may come before the menu has the keyboard: then the
        # menu is still open, and Escape closes it for the next attempt.
        for _ in range(2):
            self.choose(icon, title)
            wid = wait_for(lambda: self.bed.window_by_title(title), timeout=5)
            if wid:
                return wid
            self.bed.key_active("Escape")
        self.fail(f"{title} did not open")

    def mapped(self, wid):
        return self.bed.geometry(wid)["mapped"]

    def net_wm_state(self, wid):
        return self.bed.xprop(wid, "_NET_WM_STATE")

    def hide_from_desktop(self, wid, how):
        if how == "minimise":
            subprocess.run(["xdotool", "windowminimize", "--sync", str(wid)],
                           env=self.bed.env, timeout=10, check=True)
        else:  # the desktop's "show desktop"
            subprocess.run(["wmctrl", "-k", "on"], env=self.bed.env, timeout=10, check=True)
        self.assertTrue(wait_for(lambda: not self.mapped(wid), timeout=5), f"{how} left it up")

    def test_minimising_keeps_the_modal_show_and_asking_again_brings_it_back(self):
        for title in (LIST_TITLE, DIALOG_TITLE):
            for how in ("minimise", "show-desktop"):
                with self.subTest(window=title, how=how):
                    exe, ini = self.install(f"[General]\r\ndataurl={self.source.url()}\r\n"
                                            "refresh=10\r\n")
                    p = self.launch(exe)
                    try:
                        icon = self.bed.tray_icon("veltrask")
                        self.assertIsNotNone(icon)
                        wid = self.open(icon, title)
                        with open(ini, "rb") as f:
                            before = f.read()
                        self.hide_from_desktop(wid, how)
                        if how == "show-desktop":
                            subprocess.run(["wmctrl", "-k", "off"], env=self.bed.env, timeout=10)
                        # Still in its modal show: asking again brings it back, with no error box.
                        if not self.mapped(wid):
                            self.choose(icon, title)
                        self.assertTrue(wait_for(lambda: self.mapped(wid), timeout=5),
                                        "it did not come back")
                        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.net_wm_state(wid))
                        self.assertIsNone(self.bed.window_by_title(APP_TITLE), "an error box came")
                        if title == DIALOG_TITLE:
                            with open(ini, "rb") as f:
                                self.assertEqual(f.read(), before, "minimising saved the settings")
                        # A close ends the show; the next opening is in the normal state.
                        self.bed.activate(wid)
                        self.bed.key_active("alt+F4")
                        self.assertTrue(wait_for(lambda: not self.mapped(wid), timeout=5))
                        again = self.open(icon, title)
                        self.assertTrue(wait_for(lambda: self.mapped(again), timeout=5))
                        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.net_wm_state(again))
                        self.bed.activate(again)
                        self.bed.key_active("alt+F4")
                        self.assertTrue(wait_for(lambda: not self.mapped(again), timeout=5))
                        self.assertIsNone(p.poll())
                        p.terminate()
                        self.assertEqual(p.wait(timeout=10), 0)
                    finally:  # a failed case leaves no copy running to make the next one a second
                        if p.poll() is None:
                            p.kill()
                            p.wait()

    def test_the_other_windows_belong_to_the_main_window_and_open_above_it(self):
        # Nothing to alert on until the body grows.
        self.source.set_body("")
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        self.bed.click(icon)
        main_window = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=5)
        self.assertIsNotNone(main_window, "a click on the icon did not show the main window")
        # Each window is opened before the alert and twice after it: every
        # opening after the first is of a window shown and closed before.
        for moment in ("before an alert", "after an alert", "after an alert, again"):
            if moment == "after an alert":
                self.source.set_body("_____\r\nhello\r\n")
                self.assertTrue(wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.net_wm_state(
                    main_window), timeout=10), "the alert did not keep the main window above")
            for title in (LIST_TITLE, DIALOG_TITLE):
                with self.subTest(window=title, moment=moment):
                    wid = self.open(icon, title)

                    def above():
                        order = self.bed.stacking()
                        return (wid in order and main_window in order and
                                order.index(wid) > order.index(main_window))
                    on_top = wait_for(above, timeout=5)
                    order = self.bed.stacking()
                    owner = self.bed.transient_for(wid)
                    state = self.net_wm_state(wid)
                    # Closed before the checks, so that a failed one leaves no
                    # modal show behind for the next.
                    self.bed.activate(wid)
                    self.bed.key_active("alt+F4")
                    self.assertTrue(wait_for(lambda: not self.mapped(wid), timeout=5))
                    self.assertEqual(self.bed.window_by_title(MAIN_TITLE), main_window)
                    self.assertTrue(on_top, f"{wid:#x} not above the main window {main_window:#x}; "
                                            f"bottom to top: {[hex(w) for w in order]}")
                    self.assertEqual(owner, main_window, "WM_TRANSIENT_FOR")
                    self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertIsNone(self.bed.window_by_title(APP_TITLE), "an error box came")
        self.assertIsNone(p.poll())

    def test_only_the_main_window_has_a_task_bar_entry(self):
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=10\r\n")
        self.bed.click(icon)
        main_window = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=5)
        self.assertIsNotNone(main_window)
        self.assertNotIn("SKIP_TASKBAR", self.net_wm_state(main_window))
        for title in (LIST_TITLE, DIALOG_TITLE):
            with self.subTest(window=title):
                wid = self.open(icon, title)
                self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.net_wm_state(wid))
                self.bed.activate(wid)
                self.bed.key_active("alt+F4")
                self.assertTrue(wait_for(lambda: not self.mapped(wid), timeout=5))
        self.assertIsNone(p.poll())

    def test_escape_closes_each_and_the_dialog_saves_as_its_close_box_does(self):
        exe, ini = self.install(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=10\r\n")
        p = self.launch(exe)
        icon = self.bed.tray_icon("veltrask")
        self.assertIsNotNone(icon)
        edited = self.source.url("/edited")
        for title in (LIST_TITLE, DIALOG_TITLE):
            with self.subTest(window=title):
                wid = self.open(icon, title)
                self.bed.activate(wid)
                if title == DIALOG_TITLE:
                    # The address field has the focus; two Tabs lead to the spin field.
                    self.bed.key_active("ctrl+a")
                    subprocess.run(["xdotool", "type", "--delay", "30", edited], env=self.bed.env,
                                   timeout=30, check=True)
                    self.bed.key_active("Tab")
                    self.bed.key_active("Tab")
                    self.bed.key_active("ctrl+a")
                    subprocess.run(["xdotool", "type", "--delay", "30", "150"], env=self.bed.env,
                                   timeout=30, check=True)
                self.bed.key_active("Escape")
                self.assertTrue(wait_for(lambda: not self.mapped(wid), timeout=5),
                                "Escape left it open")
                # The modal show has ended: asking again opens it, with no error box.
                again = self.open(icon, title)
                self.assertIsNone(self.bed.window_by_title(APP_TITLE), "an error box came")
                self.bed.activate(again)
                self.bed.key_active("Escape")
                self.assertTrue(wait_for(lambda: not self.mapped(again), timeout=5))
        # Saved as typed: Escape moves no focus, so the spin field's text
        # was not brought into range.
        def saved():
            with open(ini, "rb") as f:
                data = f.read()
            return data if b"password=" in data else None
        data = wait_for(saved, timeout=5)
        self.assertIsNotNone(data, "the settings were not saved")
        self.assertIn(f"dataurl={edited}\r\n".encode(), data)
        self.assertIn(b"refresh=150\r\n", data)
        self.assertIsNone(p.poll())


if __name__ == "__main__":
    main()
