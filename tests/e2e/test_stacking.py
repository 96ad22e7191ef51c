"""Nothing hides an alert and an alert takes no keystroke: the main window
comes up above the program's other windows (the message list, an error box),
an error box keeps clear of the new block, the tray menu opens while the box
is up, and keys typed into another program during an alert all reach it."""
import os
import subprocess

from bed import stays_false, wait_for
from program_case import MAIN_TITLE, ProgramCase, main

LIST_TITLE = "Messages list"
APP_TITLE = "Veltrask"  # the error box's caption
YELLOW = (255, 255, 0)
BUTTON_BAR = 29  # the main window's text box starts below it


def intersects(a, b):
    return (a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"] and
            a["y"] < b["y"] + b["h"] and b["y"] < a["y"] + a["h"])


class StackingTest(ProgramCase):
    with_source = True

    def start_polling(self, body):
        self.source.set_body(body)
        return self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=1\r\n")

    def main_window(self):
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
        self.assertIsNotNone(wid, "the alert did not bring the main window up")
        return wid

    def choose_messages_list(self, icon):
        self.assertIsNotNone(self.bed.open_tray_menu(icon), "the tray menu did not open")
        self.bed.key_active("Down")  # the first entry
        self.bed.key_active("Return")

    def outer(self, wid):
        g = self.bed.steady_geometry(wid)
        self.assertIsNotNone(g, f"{wid:#x} never settled")
        left, right, top, bottom = self.bed.frame_extents(wid)
        return {"x": g["x"] - left, "y": g["y"] - top,
                "w": g["w"] + left + right, "h": g["h"] + top + bottom}

    def text_box(self, wid):
        g = self.bed.steady_geometry(wid)
        return {"x": g["x"], "y": g["y"] + BUTTON_BAR, "w": g["w"], "h": g["h"] - BUTTON_BAR}

    def above(self, upper, lower):
        order = self.bed.stacking()
        return upper in order and lower in order and order.index(upper) > order.index(lower)

    def first_row(self, wid):
        g = self.bed.geometry(wid)
        return self.bed.read_line(g["x"], g["y"] + BUTTON_BAR, 370, 20)

    def assert_block_shows(self, wid, first_line):
        """The main window's top row reads the new block's first line on the screen
        (OCR of the small font may drop the spaces and read a 1 as an l)."""
        def loose(text):
            return "".join(c for c in text.lower() if c.isalnum()).replace("1", "l")
        seen = []
        self.assertTrue(wait_for(lambda: seen.append(self.first_row(wid)) or
                                 loose(seen[-1]).startswith(loose(first_line)), timeout=10),
                        f"the top row read {seen[-3:]}")

    def open_list(self, icon):
        self.choose_messages_list(icon)
        lst = wait_for(lambda: self.bed.window_by_title(LIST_TITLE), timeout=5)
        self.assertIsNotNone(lst, "the message list did not open")
        return lst

    def alert(self, name):
        self.source.append(f"_____\r\n{name} line 1\r\n{name} line 2\r\n")

    def test_an_alert_comes_up_above_the_open_message_list(self):
        p, icon, _, _ = self.start_polling("_____\r\nfirst\r\n")
        wid = self.main_window()
        # Both centred, the list opens above the main window and covers it.
        lst = self.open_list(icon)
        self.assertTrue(wait_for(lambda: self.above(lst, wid), timeout=5))

        self.alert("Kilo")
        wid = self.main_window()
        self.assertTrue(wait_for(lambda: self.above(wid, lst), timeout=5),
                        f"main {wid:#x} not above the list {lst:#x}: "
                        f"{[hex(w) for w in self.bed.stacking()]}")
        self.assert_block_shows(wid, "Kilo line 1")
        self.assertIsNotNone(self.bed.window_by_title(LIST_TITLE), "the alert closed the list")

        # A window the user opens after the alert opens above it.
        self.choose_messages_list(icon)
        box = wait_for(lambda: self.bed.window_by_title(APP_TITLE), timeout=5)
        self.assertIsNotNone(box, "no error box")
        self.assertTrue(wait_for(lambda: self.above(box, wid), timeout=5))
        self.bed.activate(box)
        self.bed.key_active("Return")
        self.assertTrue(wait_for(lambda: self.bed.window_by_title(APP_TITLE) is None, timeout=5))
        self.assertIsNone(p.poll())

    def test_an_error_box_keeps_clear_of_the_new_block_and_the_tray_menu_opens_meanwhile(self):
        p, icon, _, _ = self.start_polling("_____\r\nfirst\r\n")
        wid = self.main_window()
        lst = self.open_list(icon)
        # Asked for again: the error box, opened after the alert.
        self.choose_messages_list(icon)
        box = wait_for(lambda: self.bed.window_by_title(APP_TITLE), timeout=5)
        self.assertIsNotNone(box, "no error box")
        self.assertFalse(intersects(self.outer(box), self.text_box(wid)),
                         f"the box {self.outer(box)} covers the text {self.text_box(wid)}")

        # The menu works while the box is up, and closes again.
        menu = self.bed.open_tray_menu(icon)
        self.assertIsNotNone(menu, "the tray menu did not open while the error box was up")
        self.bed.key_active("Escape")
        self.assertTrue(wait_for(lambda: not self.bed.geometry(menu)["mapped"], timeout=5))

        # An alert while the box is up: the block shows, above and clear of the
        # box, which stays above the list it came from.
        self.alert("Lima")
        self.assertTrue(wait_for(lambda: self.above(wid, box) and self.above(box, lst),
                                 timeout=10),
                        f"not main {wid:#x} over the box {box:#x} over the list {lst:#x}: "
                        f"{[hex(w) for w in self.bed.stacking()]}")
        self.assert_block_shows(wid, "Lima line 1")
        self.assertFalse(intersects(self.outer(box), self.text_box(wid)),
                         f"the box {self.outer(box)} covers the text {self.text_box(wid)}")

        # OK still ends the box, and the list is usable again.
        self.bed.activate(box)
        self.bed.key_active("Return")
        self.assertTrue(wait_for(lambda: self.bed.window_by_title(APP_TITLE) is None, timeout=5))
        self.bed.activate(lst)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: self.bed.window_by_title(LIST_TITLE) is None, timeout=5))
        self.assertIsNone(p.poll())

    def test_keys_typed_into_another_program_during_an_alert_all_reach_it(self):
        # Nothing to alert on until the body grows.
        p, icon, _, _ = self.start_polling("")
        typed_file = os.path.join(self.bed.tmp, "typed.txt")
        xterm = subprocess.Popen(
            ["xterm", "-geometry", "80x10+40+40", "-title", "typing",
             "-e", "sh", "-c", f"exec cat > {typed_file}"],
            env=self.bed.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.running.append(xterm)
        term = wait_for(lambda: self.bed.window_by_title("typing"), timeout=10)
        self.assertIsNotNone(term, "the xterm did not come up")
        self.bed.activate(term)

        # First with the main window never shown, then with it up but not active.
        expected = ""
        for round_, name in enumerate(("Mike", "November")):
            with self.subTest(main_window="hidden" if round_ == 0 else "shown"):
                self.assertTrue(wait_for(lambda: self.bed.active_window() == term, timeout=5))
                text = f"{name} typed while an alert comes " * 4
                typing = subprocess.Popen(["xdotool", "type", "--delay", "40", text],
                                          env=self.bed.env)
                if round_ == 0:
                    self.source.set_body(f"_____\r\n{name} line 1\r\n")
                else:
                    self.alert(name)
                wid = self.main_window()
                self.assertTrue(wait_for(lambda: self.bed.pixel(
                    *self.inside_text_box(wid)) == YELLOW, timeout=10), "no alert")
                came_while_typing = typing.poll() is None
                typing.wait(timeout=60)
                # Escape and Return are the xterm's too: the main window stays.
                self.bed.key_active("Escape")
                self.bed.key_active("Return")
                expected += text + "\x1b\n"
                self.assertTrue(came_while_typing, "the alert came after the typing")
                self.assertTrue(wait_for(lambda: os.path.exists(typed_file) and
                                         open(typed_file).read() == expected, timeout=10),
                                f"the xterm got {open(typed_file).read()!r}")
                self.assertEqual(self.bed.active_window(), term, "the alert took the keyboard")
                self.assertTrue(stays_false(lambda: not self.bed.geometry(wid)["mapped"], 1),
                                "a key meant for the xterm hid the main window")
                self.assertTrue(self.above(wid, term), "the alert is below the xterm")
                self.assert_block_shows(wid, f"{name} line 1")
        self.assertIsNone(p.poll())

    def inside_text_box(self, wid):
        g = self.bed.geometry(wid)
        return g["x"] + 360, g["y"] + BUTTON_BAR + 150


if __name__ == "__main__":
    main()
