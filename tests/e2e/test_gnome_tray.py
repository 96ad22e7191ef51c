"""The program on GNOME Shell with the AppIndicator extension: its primary
click opens the item's menu and never asks the program to show its window,
so the menu has an entry for the window above the four."""
import os

from bed import wait_for
from gnome_bed import LEFT, ESCAPE, GnomeBed, changed_area, words
from program_case import MAIN_TITLE, ProgramCase, main

MENU = ["Messages list", "Settings", "About", "Exit"]
SHOW_ENTRY = "Κύριο παράθυρο"
TOP_BAR_RIGHT = (500, 32, 760, 0)  # w, h, x, y: right of the clock


class GnomeTrayTest(ProgramCase):
    bed_type = GnomeBed
    with_source = True

    def shot(self, name):
        return self.bed.shot(os.path.join(self.bed.tmp, name))

    def test_left_click_opens_the_menu_with_the_window_entry_first(self):
        self.source.set_body("")
        exe, _ = self.install(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=3\r\n")
        before = self.shot("before.png")
        p = self.launch(exe)
        item = self.bed.item_of(p.pid)
        self.assertIsNotNone(item, "the icon never reached the extension")
        self.assertTrue(wait_for(lambda: self.bed.menu_labels(item) == [SHOW_ENTRY, *MENU],
                                 timeout=15), f"menu served: {self.bed.menu_labels(item)}")

        # The icon is what came into the top bar's right part.
        icon = wait_for(lambda: changed_area(before, self.shot("icon.png"), TOP_BAR_RIGHT),
                        timeout=15, step=0.5)
        self.assertIsNotNone(icon, "no icon was drawn in the top bar")
        x, y = icon[0] + icon[2] // 2, icon[1] + icon[3] // 2
        self.bed.pointer_to(x, y)
        # The shell takes the click once it shows the pointer over the icon.
        hovered = self.shot("icon.png")
        wait_for(lambda: changed_area(hovered, self.shot("hover.png"),
                                      (icon[2] + 20, 32, icon[0] - 10, 0)), timeout=5, step=0.3)
        self.bed.press(LEFT)

        menu_area = (520, 400, max(0, x - 400), 32)

        def menu_words():
            read = words(self.shot("menu.png"), menu_area)
            return read if any(t == "Messages" for t, _, _ in read) else None
        read = wait_for(menu_words, timeout=10, step=0.5)
        self.assertIsNotNone(read, "a left click drew no menu")
        ys = {name: next(wy for t, _, wy in read if t == name)
              for name in ("Messages", "Settings", "About", "Exit")}
        self.assertLess(ys["Messages"], ys["Settings"])
        self.assertLess(ys["Settings"], ys["About"])
        self.assertLess(ys["About"], ys["Exit"])
        # One line more, a step above "Messages list": the window's entry.
        step = ys["Settings"] - ys["Messages"]
        entry_y = ys["Messages"] - step
        above = [t for t, _, wy in read if abs(wy - entry_y) < step // 3]
        self.assertTrue(above, f"nothing drawn above 'Messages list': {read}")
        self.assertEqual(self.bed.x_windows(MAIN_TITLE), [])

        entry_x = next(wx for t, wx, _ in read if t == "Messages")
        self.bed.pointer_to(entry_x, entry_y)
        self.bed.press(LEFT)
        shown = wait_for(lambda: self.bed.x_windows(MAIN_TITLE), timeout=10)
        self.assertTrue(shown, "choosing the entry did not show the main window")
        self.shot("shown.png")
        self.bed.keys(ESCAPE)


if __name__ == "__main__":
    main()
