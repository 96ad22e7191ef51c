"""The program on GNOME Shell without its tray extension: no tray host at
all. Polling starts as always; once the icon's wait is over, the main window
is an ordinary window of the overview that minimises instead of hiding, with
the tray menu's entries behind its menu button and F10, and a second start
brings it forward."""
import os
import time

from bed import wait_for
from gnome_bed import ALT, DOWN, ESCAPE, F10, LEFT, RETURN, TAB, GnomeWithoutTrayBed
from program_case import MAIN_TITLE, ProgramCase, main

PERIOD = 3
SETTINGS_TITLE = "Ρυθμίσεις"


class GnomeNoTrayTest(ProgramCase):
    bed_type = GnomeWithoutTrayBed
    with_source = True

    def shot(self, name):
        return self.bed.shot(os.path.join(self.bed.tmp, name))

    def main_window(self):
        found = self.bed.x_windows(MAIN_TITLE)
        return found[0] if found else None

    def shown(self, wid):
        return self.bed.wm_state(wid) == "Normal"

    def minimised(self, wid):
        return self.bed.wm_state(wid) == "Iconic" and wid in self.bed.client_list()

    def test_alert_in_time_window_kept_reachable_menu_by_keys_and_second_start(self):
        self.assertIsNone(self.bed.busctl("status", "org.kde.StatusNotifierWatcher"))
        self.source.set_body("_____\r\nfirst block\r\n")
        exe, _ = self.install(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh={PERIOD}\r\n")
        started = time.monotonic()
        p = self.launch(exe)
        # Polling does not wait for a tray host: the first alert shows the window.
        wid = wait_for(self.main_window, timeout=30, step=0.1)
        self.assertIsNotNone(wid, "no alert showed the main window")
        self.assertLess(time.monotonic() - started, PERIOD + 2, "the first alert came late")

        # The icon's wait ends with no host. Closed now, the window is only
        # minimised: it stays in the overview, and the keyboard brings it back.
        time_left = 15 - (time.monotonic() - started)
        self.bed._run(["wmctrl", "-i", "-c", hex(wid)])
        if time_left > 0:
            # Within the wait the tray's rules hold: closing hides it.
            self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=10))
            wid = wait_for(self.main_window, timeout=30)
            self.assertIsNotNone(wid, "after the wait the window did not show")
            self.bed._run(["wmctrl", "-i", "-c", hex(wid)])
        self.assertTrue(wait_for(lambda: self.minimised(wid), timeout=10),
                        f"closing left it {self.bed.wm_state(wid)}")
        self.shot("minimised.png")
        self.bed.keys(ALT, TAB)
        self.assertTrue(wait_for(lambda: self.shown(wid), timeout=10),
                        "Alt+Tab did not bring the window back")
        self.shot("back.png")

        # F10 opens the menu; the second entry is "Settings".
        def settings_open():
            return self.bed.x_windows(SETTINGS_TITLE)
        self.bed.keys(F10)
        self.assertIsNotNone(wait_for(lambda: self.bed.popup_menu("veltrask"), timeout=10),
                             "F10 opened no menu")
        self.bed.keys(DOWN)
        self.bed.keys(DOWN)
        self.shot("menu-by-keys.png")
        self.bed.keys(RETURN)
        self.assertTrue(wait_for(settings_open, timeout=10), "F10, Down, Down, Enter opened no Settings")
        self.shot("settings.png")
        self.bed.keys(ESCAPE)
        self.assertTrue(wait_for(lambda: not settings_open(), timeout=10))

        # A second start brings the minimised window forward and ends at once.
        self.bed._run(["wmctrl", "-i", "-c", hex(wid)])
        self.assertTrue(wait_for(lambda: self.minimised(wid), timeout=10))
        second = self.launch(exe)
        self.assertEqual(second.wait(timeout=20), 0)
        self.assertTrue(wait_for(lambda: self.shown(wid), timeout=10),
                        "a second start left the window minimised")
        self.assertIsNone(p.poll())

        # The mouse reaches the same menu through the button at the bar's right end.
        g = self.bed.geometry(wid)
        self.bed.pointer_to(g["x"] + 400 - 14, g["y"] + 14)
        self.bed.press(LEFT)
        menu = wait_for(lambda: self.bed.popup_menu("veltrask"), timeout=10)
        self.assertIsNotNone(menu, "the menu button opened no menu")
        self.shot("menu-by-mouse.png")
        self.bed.keys(ESCAPE)

        # The tray extension turned on now: the icon comes (the toolkit's
        # one choice of a tray is made only then), and closing the window
        # hides it again, as with a tray from the start.
        self.bed.set_tray_extension(True)
        try:
            self.assertTrue(wait_for(self.bed.host_registered, timeout=30), "no tray host came")
            item = self.bed.item_of(p.pid)
            self.assertIsNotNone(item, "the icon did not come with the tray host")
            self.bed._run(["wmctrl", "-i", "-c", hex(wid)])
            self.assertTrue(wait_for(lambda: wid not in self.bed.client_list(), timeout=10),
                            f"with a tray, closing left it {self.bed.wm_state(wid)}")
            self.assertTrue(wait_for(lambda: self.bed.menu_labels(item)[:1] == ["Κύριο παράθυρο"],
                                     timeout=15), "the tray's menu got no entry for the window")
        finally:
            self.bed.set_tray_extension(False)


if __name__ == "__main__":
    main()
