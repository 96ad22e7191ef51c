"""The program on XFCE: xfwm4 and xfce4-panel on Xvfb under a session bus.
The panel hosts its icon as a status notifier item, even when the program
starts before the panel, as it does at login (the cases of panel_cases.py)."""
import os
import time

from bed import wait_for
from contrast import GTK_THEMES, commonest, edge_contrast, pixels
from desktops import XfceBed
from panel_cases import PanelCases
from program_case import BINARY, ProgramCase, main


class XfceTest(PanelCases, ProgramCase):
    keeps_notices = True
    bed_type = XfceBed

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
        self.assert_a_panel_after_the_wait_takes_the_icon(p)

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
