"""A changed response alerts on the real desktop: the main window comes up
centred above other windows, yellow, with the newest block on top, and the
sound plays; the message list opens from the tray menu."""
import math
import os
import struct
import subprocess
import wave

from bed import wait_for
from contrast import GTK_THEMES, commonest, contrast, luminance, pixels
from program_case import MAIN_TITLE, ProgramCase, main

YELLOW = (255, 255, 0)


def text_and_background(png):
    """The picture's commonest colour and the colour that differs most from it."""
    colours = pixels(png).values()
    background = commonest(colours)
    return max(colours, key=lambda c: contrast(c, background)), background


def write_wave(path, seconds=0.6, rate=22050):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 8)))
                               for i in range(int(seconds * rate))))


class AlertTest(ProgramCase):
    with_source = True
    with_sound = True

    def memo_pixel(self, wid):
        g = self.bed.geometry(wid)
        # Inside the text box, right of any text, above its bottom edge.
        return self.bed.pixel(g["x"] + 360, g["y"] + 29 + 150)

    def test_a_grown_response_alerts_and_the_next_unchanged_one_clears_the_colour(self):
        wav = os.path.join(self.bed.tmp, "ding.wav")
        write_wave(wav)
        self.source.set_body("_____\r\nfirst message\r\n")
        events = self.bed.subscribe_sound_events()
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n"
                                   f"Audio={wav}\r\n")
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8)
        self.assertIsNotNone(wid, "the first response did not bring the window up")
        # The next poll brings the same text: the colour goes back.
        self.assertTrue(wait_for(lambda: self.memo_pixel(wid) != YELLOW, timeout=6))

        # Another window mapped later, right over the centre of the screen.
        other = subprocess.Popen(["display", "-title", "other", "-geometry", "600x500+340+262",
                                  "-size", "600x500", "xc:red"], env=self.bed.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.running.append(other)
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title("other"), timeout=10))
        # Drawn: red left of the main window, which stays above it.
        self.assertTrue(wait_for(lambda: self.bed.pixel(400, 350) == (255, 0, 0), timeout=10),
                        "the other window was not drawn")

        self.source.append("second message\r\nwith two lines")
        self.assertTrue(wait_for(lambda: self.memo_pixel(wid) == YELLOW, timeout=6),
                        "the alert did not show the text yellow above the other window")
        self.assertIn("_NET_WM_STATE_ABOVE", self.bed.xprop(wid, "_NET_WM_STATE"))

        g = self.bed.geometry(wid)
        left, right, top, bottom = self.bed.frame_extents(wid)
        outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
        self.assertEqual((g["x"] - left, g["y"] - top),
                         ((1280 - outer_w) // 2, (1024 - outer_h) // 2), "not centred")

        # The newest block stands at the top of the text. The copy is read
        # again until the clipboard holds this copy (a busy machine may
        # answer before the program has taken the clipboard).
        expected = "second message\nwith two lines\nfirst message\n"
        seen = []

        def copied():
            self.bed.click_at(g["x"] + 200, g["y"] + 100)
            self.bed.key_active("ctrl+a")
            self.bed.key_active("ctrl+c")
            seen.append(wait_for(self.bed.clipboard, timeout=5) or "")
            return seen[-1].startswith(expected)
        self.assertTrue(wait_for(copied, timeout=15), seen)

        # The sound played: a stream came and went on the sound server.
        with open(events) as f:
            self.assertIn("'new' on sink-input", f.read())

    def test_with_no_sound_file_every_alert_beeps_through_the_sound_server(self):
        # No X bell reaches a sound server: the beep is a stream of its own.
        self.source.set_body("_____\r\nfirst message\r\n")
        events = self.bed.subscribe_sound_events()

        def streams():
            with open(events) as f:
                return f.read().count("'new' on sink-input")
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8)
        self.assertIsNotNone(wid, "the first response did not bring the window up")
        self.assertTrue(wait_for(lambda: streams() >= 1, timeout=5), "the first alert was silent")
        self.close_main_window(wid)
        self.source.append("_____\r\nsecond message\r\n")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10),
                             "the second alert did not bring the window up")
        self.assertTrue(wait_for(lambda: streams() >= 2, timeout=5), "the second alert was silent")

    def first_row(self, wid):
        """The alert box's first row of text as the screen shows it."""
        g = self.bed.geometry(wid)
        # The box begins below the 29-pixel button bar; its first row, left of the scroll bar.
        return self.bed.read_line(g["x"], g["y"] + 29, 370, 20)

    def close_main_window(self, wid):
        self.bed.activate(wid)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: not self.bed.geometry(wid)["mapped"], timeout=5),
                        "Alt+F4 left the main window up")

    def test_every_alert_shows_the_newest_blocks_first_line_after_the_window_was_closed(self):
        # The first block alone is taller than the box; each later one is 4 lines.
        self.source.set_body("_____\r\n" + "".join(f"Tall line {i}\r\n" for i in range(1, 31)))
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        seen = []
        for name in ("Tall", "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"):
            if name != "Tall":
                self.source.append("_____\r\n" + "".join(f"{name} line {i}\r\n" for i in range(1, 5)))
            # Up again, with this alert's block: its first line is the box's first row.
            wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
            self.assertIsNotNone(wid, f"the alert of {name} did not bring the window up")
            self.assertTrue(wait_for(lambda: self.memo_pixel(wid) == YELLOW, timeout=5))
            self.assertTrue(wait_for(lambda: seen.append(self.first_row(wid)) or
                                     seen[-1].startswith(f"{name} line 1"), timeout=10),
                            f"after the alert of {name} the box's first row read {seen[-3:]}")
            self.close_main_window(wid)

    def keys_reach_the_text_box(self, expected):
        """Select all and copy, with no click, take the box's text: the box has the keys."""
        seen = []

        def copied():
            self.bed.key_active("ctrl+a")
            self.bed.key_active("ctrl+c")
            seen.append(wait_for(self.bed.clipboard, timeout=2) or "")
            return seen[-1].startswith(expected)
        self.assertTrue(wait_for(copied, timeout=10), f"the keys did not reach the text box: {seen}")

    def test_after_an_alert_the_keys_reach_the_text_box_and_escape_hides_the_window(self):
        self.source.set_body("_____\r\nfirst message\r\n")
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8)
        self.assertIsNotNone(wid, "the first response did not bring the window up")
        self.assertTrue(wait_for(lambda: self.bed.active_window() == wid, timeout=5))
        self.keys_reach_the_text_box("first message\n")
        # The user tabs on to the print button, then leaves with Escape.
        self.bed.key_active("Tab")
        self.bed.key_active("Escape")
        self.assertTrue(wait_for(lambda: not self.bed.geometry(wid)["mapped"], timeout=5),
                        "Escape left the main window up")
        self.assertIsNone(p.poll(), "Escape ended the program")

        self.source.append("_____\r\nsecond message\r\n")
        # Kept above the others now, the window may be a new X window.
        self.assertTrue(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE) and
                                 self.bed.active_window() == self.bed.window_by_title(MAIN_TITLE),
                                 timeout=10), "the alert did not bring the window forward")
        self.keys_reach_the_text_box("second message\nfirst message\n")

    def copy_of_active_text(self, expected, click=None):
        """The active window's text, selected and copied (after a click at
        `click`, when given) until the clipboard holds one that starts as
        expected; every copy read on the way comes back for the message."""
        seen = []

        def copied():
            if click:
                self.bed.click_at(*click)
            self.bed.key_active("ctrl+a")
            self.bed.key_active("ctrl+c")
            seen.append(wait_for(self.bed.clipboard, timeout=2) or "")
            return seen[-1].startswith(expected)
        wait_for(copied, timeout=15)
        return seen[-1] if seen else "", seen

    def test_bad_bytes_spoil_nothing_and_blocks_added_in_one_poll_all_go_on_top(self):
        # A Latin-1 byte in an old block, and an overlong line feed that
        # would forge a separator line if it were decoded.
        history = (b"_____\r\ncaf\xe9 old\r\n"
                   b"_____\r\nnew \xc0\x8a_____ forged\r\n")
        self.source.set_body(history)
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8)
        self.assertIsNotNone(wid, "the first response did not bring the window up")
        g = self.bed.geometry(wid)
        inside = (g["x"] + 200, g["y"] + 100)
        forged = "new \ufffd\ufffd_____ forged\n"
        text, seen = self.copy_of_active_text(forged, click=inside)
        self.assertTrue(text.startswith(forged), f"the main window holds {seen[-3:]}")

        # Two blocks come in between two polls: both go on top, the newest first.
        self.source.set_body(history + "_____\r\nsecond\r\n_____\r\nthird\r\nlast\r\n".encode())
        expected = "third\nlast\nsecond\n" + forged
        text, seen = self.copy_of_active_text(expected, click=inside)
        self.assertTrue(text.startswith(expected), f"the main window holds {seen[-3:]}")

        # The message list holds every other character as sent.
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        self.bed.key_active("Down")  # the first entry: "Messages list"
        self.bed.key_active("Return")
        lst = wait_for(lambda: self.bed.window_by_title("Messages list"), timeout=5)
        self.assertIsNotNone(lst, "the message list did not open")
        self.assertTrue(wait_for(lambda: self.bed.active_window() == lst, timeout=5))
        whole = ("_____\ncaf\ufffd old\n_____\n" + forged +
                 "_____\nsecond\n_____\nthird\nlast\n")
        text, seen = self.copy_of_active_text(whole)
        self.assertEqual(text, whole, f"copies read: {seen[-3:]}")

    def test_the_alert_text_reads_at_a_contrast_of_seven_under_light_and_dark_themes(self):
        self.source.set_body("_____\r\nWWWW MMMM #### readable under any theme\r\n")
        for theme, gtk_theme in GTK_THEMES.items():
            with self.subTest(theme=theme):
                p, icon, _, _ = self.start(
                    f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n",
                    extra_env={"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": gtk_theme})
                wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8)
                self.assertIsNotNone(wid, "the alert did not bring the window up")
                self.assertTrue(wait_for(lambda: self.memo_pixel(wid) == YELLOW, timeout=5))
                # Inside the text box's frame, left of its scroll bar.
                g = self.bed.geometry(wid)
                shot = os.path.join(self.bed.tmp, f"alert-{theme}.png")
                self.bed.screenshot(shot, crop=f"360x160+{g['x'] + 3}+{g['y'] + 29 + 3}")
                text, background = text_and_background(shot)
                self.assertEqual(background, YELLOW)
                self.assertGreaterEqual(contrast(text, background), 7.0, f"text {text}")
                # The theme reached the program: its button bar is light or dark.
                bar = self.bed.pixel(g["x"] + 200, g["y"] + 14)
                self.assertEqual(luminance(bar) > 0.4, theme == "light", f"button bar {bar}")
                p.kill()
                p.wait()

    def test_the_message_list_opens_and_a_second_request_shows_the_error_box(self):
        self.source.set_body("_____\r\n" + "".join(f"line {i}\r\n" for i in range(200)))
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8))
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        self.bed.key_active("Down")  # the first entry: "Messages list"
        self.bed.key_active("Return")
        lst = wait_for(lambda: self.bed.window_by_title("Messages list"), timeout=5)
        self.assertIsNotNone(lst, "the message list did not open")
        # The first opening centres it on the desktop by its outer size, once
        # the window manager has framed it.
        def centred():
            left, right, top, bottom = self.bed.frame_extents(lst)
            g = self.bed.geometry(lst)
            outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
            return (g["x"] - left, g["y"] - top) == (1280 // 2 - outer_w // 2,
                                                     1024 // 2 - outer_h // 2)
        self.assertTrue(wait_for(centred, timeout=5), f"not centred: {self.bed.geometry(lst)}")
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        self.bed.key_active("Down")
        self.bed.key_active("Return")
        box = wait_for(lambda: self.bed.window_by_title("Veltrask"), timeout=5)
        self.assertIsNotNone(box, "no error box")
        self.assertIsNotNone(self.bed.window_by_title("Messages list"), "the list closed")
        self.assertIsNone(p.poll())

        # "Exit" while the list is open closes it and ends the program with code 0.
        self.bed.activate(box)
        self.bed.key_active("Return")
        self.assertTrue(wait_for(lambda: self.bed.window_by_title("Veltrask") is None, timeout=5))
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        for _ in range(4):
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        self.assertEqual(p.wait(timeout=10), 0)


if __name__ == "__main__":
    main()
