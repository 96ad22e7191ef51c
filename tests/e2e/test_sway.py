"""The program on a Wayland session: headless sway 1.7 with XWayland, its bar
(swaybar, a tray host that draws no menu) and a notification server (mako),
all run as an unprivileged user. The tray item is driven over the session
bus with Activate and ContextMenu, as swaybar sends a left and a right click."""
import os

from bed import PATIENCE, wait_for
from desktops import UNPRIVILEGED, SwayBed
from program_case import BINARY, LOOK_AGAIN_SECONDS, MAIN_TITLE, ProgramCase, main


class SwayTest(ProgramCase):
    bed_type = SwayBed
    with_source = True

    def setUp(self):
        super().setUp()
        self.bar = None

    def tearDown(self):
        super().tearDown()
        if self.bar:
            self.bed.stop_bar(self.bar)

    def main_window(self):
        """(workspace, shell, rect) of the main window while sway shows it."""
        for title, workspace, shell, rect in self.bed.windows():
            if title == MAIN_TITLE:
                return workspace, shell, rect
        return None

    def menu(self):
        return self.bed.popup_menu("veltrask")

    def test_a_bar_that_comes_after_the_wait_takes_the_icon(self):
        # A status notifier host and no X tray: only what the bus tells can
        # bring the icon before the program would look again of its own accord.
        exe = self.bed.install_program(BINARY)
        p = self.bed.launch(exe)
        self.running.append(p)
        shown = wait_for(self.main_window, timeout=60)
        self.assertIsNotNone(shown, "with no tray host the main window never showed")
        self.bar = self.bed.start_bar()
        self.assertIsNotNone(self.bed.item_of(p.pid, timeout=LOOK_AGAIN_SECONDS / 2 / PATIENCE),
                             "the bar that came later got no icon")
        # The tray's rules from now on: closing hides the window.
        self.bed.swaymsg(f"[title=\"{MAIN_TITLE}\"]", "kill")
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=10),
                        "closed with a tray, the window stayed in sight")
        self.assertIsNone(p.poll())

    def test_started_before_the_bar_click_context_menu_notified_alert_and_exit(self):
        self.source.set_body("_____\r\nfirst block\r\n")
        exe, ini = self.install(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        os.chown(ini, *UNPRIVILEGED)  # the program runs as that user
        p = self.bed.launch(exe)
        self.running.append(p)
        self.assertTrue(wait_for(lambda: self.bed.bus_peers_of(p.pid), timeout=10))
        self.assertEqual(self.bed.tray_items(), [])
        self.bar = self.bed.start_bar()
        item = self.bed.item_of(p.pid)
        self.assertIsNotNone(item, "the icon never reached swaybar")

        # The first response alerts: the window runs on XWayland, and a
        # notification carries the window's title and the block's lines.
        shown = wait_for(self.main_window, timeout=10)
        self.assertIsNotNone(shown, "the alert did not show the main window")
        self.assertEqual(shown[1], "xwayland")
        notes = wait_for(self.bed.notifications, timeout=10)
        self.assertTrue(notes, "no notification was posted")
        self.assertEqual(notes[0]["summary"], MAIN_TITLE)
        self.assertEqual(notes[0]["body"], "first block")
        self.bed.grim(os.path.join(self.bed.tmp, "sway-alert.png"))

        # Closed, it comes back with a left click on the icon, and with a
        # click on the notification.
        self.bed.swaymsg(f"[title=\"{MAIN_TITLE}\"]", "kill")
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=5), "closing did not hide it")
        self.assertTrue(self.bed.item_call(item, "Activate"))
        self.assertIsNotNone(wait_for(self.main_window, timeout=5), "Activate did not show it")
        self.bed.swaymsg(f"[title=\"{MAIN_TITLE}\"]", "kill")
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=5))
        self.assertTrue(self.bed.invoke_notification())
        self.assertIsNotNone(wait_for(self.main_window, timeout=5), "the notification did not show it")

        # An alert while the window is open but out of sight (another
        # workspace) shows it afresh where the user is.
        self.bed.swaymsg("workspace", "2")
        self.assertEqual(self.main_window()[0], "1")
        self.source.append("_____\r\nsecond block\r\n")
        self.assertTrue(wait_for(lambda: (self.main_window() or [None])[0] == "2", timeout=10),
                        "the alert left the window on the other workspace")

        # swaybar draws no menu: its middle click sends SecondaryActivate and
        # its right click ContextMenu, and the program opens its own menu at
        # the pointer. "Exit" ends it with code 0.
        self.assertTrue(self.bed.item_call(item, "SecondaryActivate", 1270, 790))
        self.assertIsNotNone(wait_for(self.menu, timeout=5), "SecondaryActivate opened no menu")
        self.bed.key_active("Escape")
        self.assertTrue(wait_for(lambda: self.menu() is None, timeout=5))
        self.assertTrue(self.bed.item_call(item, "ContextMenu", 1270, 790))
        menu = wait_for(self.menu, timeout=5)
        self.assertIsNotNone(menu, "ContextMenu opened no menu")
        self.bed.grim(os.path.join(self.bed.tmp, "sway-menu.png"))
        self.bed.key_active("Up")  # from the top the first Up lands on the last entry, "Exit"
        self.bed.key_active("Return")
        self.assertEqual(p.wait(timeout=10), 0)


if __name__ == "__main__":
    main()
