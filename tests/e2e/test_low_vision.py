"""Low vision: under a large desktop font the windows grow with it and no
caption is cut (read back from the screen by OCR, each control inside its
window); under the light, dark and high-contrast themes every control's
focus frame stands out from what it covers by at least 3:1."""
import os
import re
import subprocess
import tempfile

from accessibility_bed import AccessibleBed
from bed import wait_for
from contrast import ALL_GTK_THEMES, focus_frame, pixels, set_desktop_font
from program_case import MAIN_TITLE, ProgramCase, main

LIST_TITLE = "Messages list"
DIALOG_TITLE = "Ρυθμίσεις"
BODY = "_____\r\nNew order from Thessaloniki:\r\n3 boxes, delivery on Friday.\r\n"
FRAME_CONTRAST = 3.0
# Keyboard focus in the main window: Tab from the alert's text box (where
# the alert leaves the focus, unframed) to the print button and back; then
# the find bar, opened with the focus in its field, and Tab along its buttons.
MAIN_CONTROLS = ["Print", "Newest messages"]
FIND_CONTROLS = ["Find", "Previous match", "Next match", "Match case", "Close the find bar"]
# The settings dialog's tab order, from the field that has the focus on opening.
DIALOG_CONTROLS = ["Data source", "Notification sound", "Refresh rate", "Browse",
                   "mySQL password"]
DIALOG_CAPTIONS = ["Data source", "Refresh rate", "seconds", "Notification sound",
                   "mySQL password", "Browse"]


def words(text):
    return re.sub(r"\s+", " ", text).strip()


class LowVisionTest(ProgramCase):
    bed_type = AccessibleBed
    with_source = True

    def setUp(self):
        super().setUp()
        self.source.set_body(BODY)
        # The pointer rests away from every window: no control shows hover.
        self.bed._run(["xdotool", "mousemove", "--sync", "1275", "5"])

    def start_under(self, theme, font_points=None):
        # The GTK theme loads GTK, whose own accessibility bridge would list a
        # second, empty program of the same name: only the toolkit's is wanted.
        env = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": ALL_GTK_THEMES[theme],
               "NO_AT_BRIDGE": "1"}
        if font_points:
            env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=self.bed.tmp)
            set_desktop_font(env["XDG_CONFIG_HOME"], font_points)
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n",
                                   extra_env=env)
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=15)
        self.assertIsNotNone(wid, "no alert brought the main window up")
        self.assertIsNotNone(wait_for(lambda: self.control("Newest messages"), timeout=15))
        return p, icon, wid

    def stop(self, p):
        p.terminate()
        p.wait(timeout=10)

    def open_from_menu(self, icon, entry, title):
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        for _ in range(entry):
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        wid = wait_for(lambda: self.bed.window_by_title(title), timeout=10)
        self.assertIsNotNone(wid, f"{title} did not open")
        self.bed.steady_geometry(wid)
        return wid

    # --- reading the screen ------------------------------------------------
    def control(self, name, tree=None, focusable=True):
        """The control named name on the screen (a label, with focusable False)."""
        for item in tree if tree is not None else self.bed.accessible_tree():
            if (item["name"] == name and item["showing"] and item.get("extents")
                    and item["depth"] > 1 and item["focusable"] == focusable):
                return item
        return None

    def box_in(self, window, item):
        """The item's extents as (left, top, right, bottom) in a picture of window."""
        x, y, w, h = item["extents"]
        return (x - window["x"], y - window["y"], x - window["x"] + w - 1, y - window["y"] + h - 1)

    def picture(self, wid):
        path = os.path.join(self.bed.tmp, "window.png")
        g = self.bed.geometry(wid)
        self.bed.screenshot(path, crop=f"{g['w']}x{g['h']}+{g['x']}+{g['y']}")
        return pixels(path)

    def settled_picture(self, wid, unlike=None):
        """The window once it is drawn after a key: two pictures in a row
        alike, and unlike the one before the key."""
        last = [None]

        def settled():
            now = self.picture(wid)
            done = now == last[0] and now != unlike
            last[0] = now
            return done
        wait_for(settled, timeout=10, step=0.1)
        return last[0]

    def read_text(self, wid, box):
        """What OCR reads in box of the window, on one line."""
        g = self.bed.geometry(wid)
        left, top, right, bottom = box
        shot = os.path.join(self.bed.tmp, "caption.png")
        self.bed.screenshot(shot, crop=f"{right - left + 1}x{bottom - top + 1}"
                                       f"+{g['x'] + left}+{g['y'] + top}")
        big = os.path.join(self.bed.tmp, "caption-big.png")
        subprocess.run(["convert", shot, "-resize", "300%", "-colorspace", "Gray",
                        "-bordercolor", "white", "-border", "20", big], check=True, timeout=20)
        out = subprocess.run(["tesseract", big, "stdout", "--psm", "6"], capture_output=True,
                             text=True, timeout=60).stdout
        # A button's edges read as bars.
        return words(out).strip("|[] ")

    # --- the checks ----------------------------------------------------------
    def assert_frames(self, wid, names, pictures, theme):
        """pictures[i]: the window with the focus on names[i]; each control's
        frame is measured against the picture next to it, where the focus is
        elsewhere. Returns each control's frame's box in the window."""
        window = self.bed.geometry(wid)
        tree = self.bed.accessible_tree()
        rings = {}
        for i, name in enumerate(names):
            item = self.control(name, tree)
            self.assertIsNotNone(item, f"{name} is not on the screen")
            other = pictures[i - 1] if i > 0 else pictures[i + 1]
            box = self.box_in(window, item)
            weakest, ring = focus_frame(other, pictures[i], box)
            with self.subTest(theme=theme, control=name):
                self.assertIsNotNone(ring, f"{name} shows no focus frame")
                # Around the control, not a caret or selection inside it.
                where = f"{name}: {ring} in {box}"
                self.assertGreaterEqual(ring[2] - ring[0], 0.6 * (box[2] - box[0]), where)
                self.assertGreaterEqual(ring[3] - ring[1], 0.6 * (box[3] - box[1]), where)
                self.assertGreaterEqual(weakest, FRAME_CONTRAST, f"{name}'s frame")
            rings[name] = ring
        return rings

    def tab_through(self, wid, count, first):
        pictures = [first]
        for _ in range(count):
            self.bed.key_active("Tab")
            pictures.append(self.settled_picture(wid, unlike=pictures[-1]))
        return pictures

    def test_every_focus_frame_stands_out_under_each_theme(self):
        for theme in ("light", "dark", "high-contrast"):
            p, icon, wid = self.start_under(theme)
            g = self.bed.geometry(wid)
            self.assertEqual((g["w"], g["h"]), (400, 200), "the usual font keeps the designed size")
            self.bed.activate(wid)
            alerted = self.settled_picture(wid)
            # A click into the text box, where the alert left the focus, before
            # the keyboard moved it: no frame, as on the toolkit's own controls.
            self.bed.click_at(g["x"] + 200, g["y"] + 120)
            self.bed._run(["xdotool", "mousemove", "--sync", "1275", "5"])
            clicked = self.settled_picture(wid)
            pictures = self.tab_through(wid, 2, clicked)
            rings = self.assert_frames(wid, MAIN_CONTROLS, pictures[1:], theme)
            x0, y0, x1, y1 = rings["Newest messages"]
            edge = [(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)]
            for unframed in (alerted, clicked):
                self.assertEqual([unframed[q] for q in edge], [pictures[1][q] for q in edge],
                                 f"{theme}: a frame without the keyboard")

            self.bed.key_active("ctrl+f")
            opened = self.settled_picture(wid, unlike=pictures[-1])
            self.assert_frames(wid, FIND_CONTROLS, self.tab_through(wid, 4, opened), theme)
            self.bed.key_active("Escape")

            dialog = self.open_from_menu(icon, 2, DIALOG_TITLE)
            self.bed.activate(dialog)
            first = self.settled_picture(dialog)
            self.assert_frames(dialog, DIALOG_CONTROLS, self.tab_through(dialog, 4, first), theme)
            self.bed.key_active("alt+F4")
            self.assertTrue(wait_for(lambda: not self.bed.window_by_title(DIALOG_TITLE),
                                     timeout=10))
            self.assertIsNone(p.poll())
            self.stop(p)

    def test_a_large_desktop_font_grows_the_windows_and_cuts_no_caption(self):
        p, icon, wid = self.start_under("light", font_points=16)
        # 16 points against the 11 the windows are designed for.
        g = self.bed.steady_geometry(wid)
        self.assertEqual((g["w"], g["h"]), (582, 291))
        box = self.box_in(g, self.control("Newest messages"))
        read = self.read_text(wid, box)
        for line in BODY.split("\r\n")[1:3]:
            self.assertIn(line, read)
        self.bed.activate(wid)
        self.bed.key_active("ctrl+f")
        self.bed.type_active("order")
        count = wait_for(lambda: self.control("1 of 1 match", focusable=False), timeout=10)
        self.assertIsNotNone(count, "the find bar's count did not show")
        self.assertEqual(self.read_text(wid, self.box_in(g, count)), "1 of 1 match")
        self.assert_inside(MAIN_TITLE)
        self.bed.key_active("Escape")

        lst = self.open_from_menu(icon, 1, LIST_TITLE)
        lg = self.bed.geometry(lst)
        self.assertEqual((lg["w"], lg["h"]), (582, 582))
        self.assert_inside(LIST_TITLE)
        self.bed.activate(lst)
        self.bed.key_active("alt+F4")
        self.assertTrue(wait_for(lambda: not self.bed.window_by_title(LIST_TITLE), timeout=10))

        dialog = self.open_from_menu(icon, 2, DIALOG_TITLE)
        dg = self.bed.geometry(dialog)
        self.assertGreaterEqual(dg["w"], 655)
        self.assertGreaterEqual(dg["h"], 167)
        tree = self.bed.accessible_tree()
        for caption in DIALOG_CAPTIONS:
            label = [item for item in tree if item["name"] == caption
                     and item["role"] in ("label", "push button") and item.get("extents")]
            self.assertTrue(label, f"no {caption!r} on the screen")
            with self.subTest(caption=caption):
                self.assertEqual(self.read_text(dialog, self.box_in(dg, label[0])), caption)
        self.assert_inside("Settings")
        self.assertIsNone(p.poll())
        self.stop(p)

    def assert_inside(self, window_name):
        """Every control of the window lies inside it: none is cut at its edge."""
        tree = self.bed.accessible_tree()
        window, inside = None, False
        for item in tree:
            if item["depth"] == 1:
                inside = item["name"] == window_name
                window = item if inside else window
            elif inside and item["showing"] and item.get("extents"):
                wx, wy, ww, wh = window["extents"]
                x, y, w, h = item["extents"]
                with self.subTest(window=window_name, control=item["name"] or item["role"]):
                    self.assertTrue(wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh,
                                    f"{item['extents']} outside {window['extents']}")
        self.assertIsNotNone(window, f"{window_name} is not on the screen")


if __name__ == "__main__":
    main()
