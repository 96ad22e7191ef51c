"""The program on XFCE: xfwm4 and xfce4-panel on Xvfb under a session bus.
The panel hosts its icon as a status notifier item, even when the program
starts before the panel, as it does at login."""
import os
import subprocess
import time

from bed import wait_for
from contrast import GTK_THEMES, commonest, edge_contrast, pixels
from desktops import XfceBed
from program_case import BINARY, MAIN_TITLE, ProgramCase, main

MENU = ["Messages list", "Settings", "About", "Exit"]


class XfceTest(ProgramCase):
    bed_type = XfceBed
    with_source = True

    def setUp(self):
        super().setUp()
        self.panel = None

    def tearDown(self):
        super().tearDown()
        if self.panel:
            self.bed.stop_panel(self.panel)

    def main_window(self):
        return self.bed.window_by_title(MAIN_TITLE)

    def test_started_before_the_panel_icon_click_menu_alert_and_exit(self):
        self.source.set_body("_____\r\nfirst block\r\n")
        exe = self.bed.install_program(BINARY)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w") as f:
            f.write(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        p = self.bed.launch(exe)
        self.running.append(p)
        # Up and waiting: connected to the bus, with no tray host there yet.
        self.assertTrue(wait_for(lambda: self.bed.bus_peers_of(p.pid), timeout=10))
        self.assertEqual(self.bed.tray_items(), [])
        self.panel = self.bed.start_panel()

        item = self.bed.item_of(p.pid)
        self.assertIsNotNone(item, "the icon never reached the panel as a status notifier item")
        # Its tooltip says how the data source stands (test_tray_status.py reads it through).
        tooltip = self.bed.item_property(item, "ToolTip")
        self.assertRegex(tooltip[2], r"^(Waiting for the first answer|Last answer \d\d:\d\d:\d\d)")

        # The first response alerts: the main window comes up.
        wid = wait_for(self.main_window, timeout=10)
        self.assertIsNotNone(wid, "the first response did not show the main window")
        self.bed.activate(wid)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=5), "Alt+F4 did not hide it")

        # A click on the icon, as the panel sends it.
        self.assertTrue(self.bed.item_call(item, "Activate"))
        self.assertIsNotNone(wait_for(self.main_window, timeout=5), "Activate did not show it")
        self.bed.screenshot(os.path.join(self.bed.tmp, "xfce.png"))

        # The menu the panel draws.
        entries = self.bed.menu_entries(item)
        self.assertEqual(list(entries), MENU)

        # A later alert brings the hidden window back, active.
        self.bed.activate(wid)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=5))
        self.source.append("_____\r\nsecond block\r\n")
        self.assertTrue(wait_for(lambda: self.main_window() and
                                 self.bed.active_window() == self.main_window(), timeout=10),
                        "the second alert did not bring the window forward")

        # "Exit" from the panel's menu ends the program with code 0.
        self.assertTrue(self.bed.menu_click(item, entries["Exit"]))
        self.assertEqual(p.wait(timeout=10), 0)
        self.assertTrue(wait_for(lambda: self.bed.item_of(p.pid, timeout=0) is None, timeout=5))

    def test_with_no_bus_named_the_users_bus_in_the_runtime_folder_carries_the_icon(self):
        self.panel = self.bed.start_panel()
        exe = self.bed.install_program(BINARY)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w") as f:
            f.write(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=60\r\n")
        # The bus runs at $XDG_RUNTIME_DIR/bus; the program is not told where.
        p = self.bed.launch(exe, {"DBUS_SESSION_BUS_ADDRESS": ""})
        self.running.append(p)
        self.assertIsNotNone(self.bed.item_of(p.pid),
                             "the icon never reached the panel over the user's bus")

    def test_with_no_tray_host_start_up_goes_on_and_a_later_panel_takes_the_icon(self):
        exe = self.bed.install_program(BINARY)
        p = self.bed.launch(exe)
        self.running.append(p)
        started = time.monotonic()
        # Only the icon waits for a host: the windows are made and the
        # settings loaded (which writes the settings file) at once.
        ini = os.path.join(os.path.dirname(exe), "settings.ini")
        self.assertTrue(wait_for(lambda: os.path.exists(ini), timeout=30), "start-up never went on")
        self.assertLess(time.monotonic() - started, 10, "start-up waited for a tray host")
        # Once the wait is over with no host, the main window shows, to be
        # reached without a tray.
        window = wait_for(self.main_window, timeout=60)
        self.assertIsNotNone(window, "with no tray host the main window never showed")
        # A panel that comes later gets the icon as a status notifier item
        # (the toolkit's choice is made only now), and minimising hides the
        # window again.
        self.panel = self.bed.start_panel()
        self.assertIsNotNone(self.bed.item_of(p.pid), "the later panel got no icon")
        self.bed._run(["xdotool", "windowminimize", str(window)])
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=10),
                        "minimised with a tray, the window stayed in sight")
        self.assertIsNone(p.poll())

    def test_the_icon_stands_out_from_a_dark_and_a_light_panel(self):
        exe = self.bed.install_program(BINARY)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w") as f:
            f.write("[General]\r\nrefresh=60\r\n")
        for theme, gtk_theme in GTK_THEMES.items():
            with self.subTest(panel=theme):
                self.panel = self.bed.start_panel(gtk_theme=gtk_theme)
                p = self.bed.launch(exe)
                self.running.append(p)
                self.assertIsNotNone(self.bed.item_of(p.pid), "the icon never reached the panel")
                # The panel's 32-pixel strip at the bottom of the screen.
                shot = os.path.join(self.bed.tmp, f"panel-{theme}.png")

                def drawn():
                    self.bed.screenshot(shot, crop="1280x32+0+992")
                    strip = pixels(shot)
                    panel = commonest(strip.values())
                    figure, box = edge_contrast(strip, panel, reach=4)
                    return (figure, box, panel) if box else None
                found = wait_for(drawn, timeout=10, step=0.5)
                self.assertIsNotNone(found, "no icon on the panel")
                figure, box, panel = found
                self.assertLessEqual(box[2] - box[0], 32, f"more than the icon found: {box}")
                self.assertGreaterEqual(figure, 3.0, f"on the {theme} panel {panel}")
                p.terminate()
                p.wait(timeout=10)
                self.bed.stop_panel(self.panel)
                self.panel = None


if __name__ == "__main__":
    main()
