"""The cases every panel desktop passes (XFCE, KDE Plasma, MATE): the program
started before the panel, as at login, gets its icon there; a left click
shows the main window; the menu holds the four entries; an alert centres the
whole window, frame included, above the window that had the focus; "Exit"
ends it with code 0. A class sets bed_type to a bed with start_panel(),
stop_panel() and close()."""
import os
import subprocess

from bed import PATIENCE, stays_false, wait_for
from notice_monitor import NoticeMonitor
from program_case import BINARY, LOOK_AGAIN_SECONDS, MAIN_TITLE

MENU = ["Messages list", "Settings", "About", "Exit"]
SCREEN = (1280, 1024)


class PanelCases:
    with_source = True
    # Whether the desktop's notification server keeps a history of notices.
    keeps_notices = False

    def setUp(self):
        super().setUp()
        self.panel = None

    def tearDown(self):
        super().tearDown()
        if self.panel:
            self.bed.stop_panel(self.panel)

    def main_window(self):
        return self.bed.window_by_title(MAIN_TITLE)

    def start_before_the_panel(self, refresh=2):
        """The program, polling the data source, up before the panel is."""
        exe = self.bed.install_program(BINARY)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w") as f:
            f.write(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh={refresh}\r\n")
        p = self.bed.launch(exe)
        self.running.append(p)
        # Up and waiting: connected to the bus, with no tray host there yet.
        self.assertTrue(wait_for(lambda: self.bed.bus_peers_of(p.pid), timeout=10))
        self.panel = self.bed.start_panel()
        item = self.bed.item_of(p.pid)
        self.assertIsNotNone(item, "the icon never reached the panel as a status notifier item")
        return p, item

    def assert_a_panel_after_the_wait_takes_the_icon(self, p):
        """With no tray host the wait ends with the main window shown. A panel
        that comes then gets the icon as a status notifier item (the
        toolkit's choice is made only now) well before the program would
        look again of its own accord, and minimising hides the window again."""
        window = wait_for(self.main_window, timeout=60)
        self.assertIsNotNone(window, "with no tray host the main window never showed")
        self.panel = self.bed.start_panel()
        self.assertIsNotNone(self.bed.item_of(p.pid, timeout=LOOK_AGAIN_SECONDS / 2 / PATIENCE),
                             "the later panel got no icon")
        self.bed._run(["xdotool", "windowminimize", str(window)])
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=10),
                        "minimised with a tray, the window stayed in sight")
        self.assertIsNone(p.poll())

    def close_main_window(self):
        # The window it has now: a showing may make the native window anew.
        self.bed.close(self.main_window())
        self.assertTrue(wait_for(lambda: self.main_window() is None, timeout=5),
                        "closing did not hide it")

    def off_centre(self, wid):
        """How far the whole frame stands from the screen's centre, (dx, dy),
        once the window manager has stated the frame and the window is still."""
        if "_NET_FRAME_EXTENTS(CARDINAL)" not in self.bed.xprop(wid, "_NET_FRAME_EXTENTS"):
            return None
        g = self.bed.steady_geometry(wid)
        if not g:
            return None
        left, right, top, bottom = self.bed.frame_extents(wid)
        outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
        return (g["x"] - left - (SCREEN[0] - outer_w) // 2,
                g["y"] - top - (SCREEN[1] - outer_h) // 2)

    def assert_centred(self, wid, which):
        offset = wait_for(lambda: self.off_centre(wid), timeout=10)
        self.assertEqual(offset, (0, 0), f"the {which} alert's frame is off the centre by {offset}")

    def other_window_focused(self):
        """A window of another program that takes keys, over the centre of the
        screen, with the focus."""
        other = subprocess.Popen(["xterm", "-title", "other", "-geometry", "80x24+340+262",
                                  "-e", "sh", "-c", "exec cat > /dev/null"], env=self.bed.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.running.append(other)
        wid = wait_for(lambda: self.bed.window_by_title("other"), timeout=10)
        self.assertIsNotNone(wid, "the other window did not come up")
        self.bed.activate(wid)
        self.assertTrue(wait_for(lambda: self.bed.active_window() == wid, timeout=5))
        return wid

    def test_started_before_the_panel_icon_click_menu_centred_alert_and_exit(self):
        self.source.set_body("_____\r\nfirst block\r\n")
        p, item = self.start_before_the_panel()
        tooltip = self.bed.item_property(item, "ToolTip")
        self.assertRegex(tooltip[2], r"^(Waiting for the first answer|Last answer \d\d:\d\d:\d\d)")

        # The first response alerts: the main window comes up, its frame
        # centred from the first showing on.
        wid = wait_for(self.main_window, timeout=10)
        self.assertIsNotNone(wid, "the first response did not show the main window")
        self.assert_centred(wid, "first")
        self.close_main_window()

        # A click on the icon, as the panel sends it.
        self.assertTrue(self.bed.item_call(item, "Activate"))
        self.assertIsNotNone(wait_for(self.main_window, timeout=5), "Activate did not show it")
        self.bed.screenshot(os.path.join(self.bed.tmp, "desktop.png"))

        # The menu the panel draws.
        entries = self.bed.menu_entries(item)
        self.assertEqual(list(entries), MENU)

        # A later alert brings the hidden window back, centred and above the
        # window that had the focus, which keeps the keyboard.
        self.close_main_window()
        other = self.other_window_focused()
        self.source.append("_____\r\nsecond block\r\n")

        def above_the_other():
            wid = self.main_window()
            stacking = self.bed.stacking()
            return wid and wid in stacking and other in stacking and \
                stacking.index(wid) > stacking.index(other)
        self.assertTrue(wait_for(above_the_other, timeout=10),
                        "the second alert did not bring the window above the other window")
        wid = self.main_window()
        self.assertEqual(self.bed.active_window(), other, "the alert took the keyboard")
        self.assertIn("_NET_WM_STATE_ABOVE", self.bed.xprop(wid, "_NET_WM_STATE"))
        self.assert_centred(wid, "second")

        # "Exit" from the panel's menu ends the program with code 0.
        self.assertTrue(self.bed.menu_click(item, entries["Exit"]))
        self.assertEqual(p.wait(timeout=10), 0)
        self.assertTrue(wait_for(lambda: self.bed.item_of(p.pid, timeout=0) is None, timeout=5))

    def test_an_alert_leaves_a_notice_where_the_desktop_keeps_a_history_of_them(self):
        self.source.set_body("_____\r\nold block\r\n_____\r\n\r\nDisk full on srv-3\r\n"
                             "at 10:02\r\nsecond & <third>\r\nfourth\r\nfifth\r\n")
        monitor = NoticeMonitor(self.bed)
        self.bed.start_notification_server()
        p, item = self.start_before_the_panel()
        self.assertIsNotNone(wait_for(self.main_window, timeout=10), "the first response did not alert")
        if not self.keeps_notices:
            # The window says it all: no notice where none would be kept.
            self.assertTrue(stays_false(monitor.notices, 3), monitor.notices())
            return
        # A notice in the history, with the newest block's first lines as plain text.
        first = wait_for(lambda: [n for n in monitor.notices() if n["id"]], timeout=15)
        self.assertTrue(first, "no notice reached the notification server")
        self.assertEqual((first[0]["summary"], first[0]["body"]),
                         (MAIN_TITLE, "Disk full on srv-3\nat 10:02\nsecond &amp; &lt;third&gt;\nfourth"))
        self.close_main_window()
        # Dismissed, so that the next notice is the one on the screen.
        monitor.dismiss(first[0]["id"])
        self.assertTrue(wait_for(lambda: self.bed.notice_popup() is None, timeout=10))
        self.source.append("_____\r\nnew block\r\n")
        notices = wait_for(lambda: [n for n in monitor.notices() if n["id"] and n["body"] == "new block"],
                           timeout=15)
        self.assertTrue(notices, f"the second alert posted no notice: {monitor.notices()}")
        notice = notices[-1]
        self.assertIsNotNone(notice["image"], "the notice carries no picture")
        width, height, rgba = notice["image"]
        self.assertEqual(len(rgba), width * height * 4)
        # The program's own picture: coloured, not one flat placeholder.
        self.assertGreaterEqual(width, 32)
        self.assertGreater(len({rgba[i:i + 4] for i in range(0, len(rgba), 4)}), 8)
        # The window came up as well. Closed, a click on the notice the
        # server shows (at its bottom right: xfce4-notifyd puts the default
        # action's button there) shows it again. The pointer waits on the
        # notice meanwhile, so the click follows the closing at once.
        popup = wait_for(self.bed.notice_popup, timeout=10)
        self.assertIsNotNone(popup, "the server showed no notice")
        g = self.bed.steady_geometry(popup)
        self.assertIsNotNone(g, "the notice did not settle on the screen")
        self.bed._run(["xdotool", "mousemove", "--sync", str(g["x"] + g["w"] - 55),
                       str(g["y"] + g["h"] - 24)])
        self.assertIsNotNone(wait_for(self.main_window, timeout=10))
        self.close_main_window()
        self.bed.click_here()
        self.assertTrue(wait_for(lambda: monitor.action_invoked(notice["id"]), timeout=10),
                        "the click on the notice invoked no action")
        self.assertIsNotNone(wait_for(self.main_window, timeout=5), "the notice did not show the window")
