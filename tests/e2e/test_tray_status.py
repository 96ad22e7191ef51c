"""The tray icon tells how the data source stands: its picture and tooltip
turn to "failing" within three failed polls of the source going down and
back within one poll of it answering again, a message not yet seen marks
it until the user shows the window, and with no data source it says that
nothing is polled. Read as a tray host reads them: over D-Bus from the
status notifier item on XFCE, and from the embedded icon's pixels and the
tooltip window on openbox's X tray."""
import os
import re

from accessibility_bed import AccessibleBed
from bed import wait_for
from contrast import pixels
from desktops import XfceBed
from program_case import ProgramCase, main

# The fill colours of the pictures, which a tray shows as they are.
FILLS = {"normal": (0, 48, 170), "failing": (140, 0, 0), "not polling": (64, 64, 64)}
UNSEEN_AMBER = (255, 190, 0)

LAST_ANSWER = re.compile(r"^Last answer \d\d:\d\d:\d\d$")
FAILING = re.compile(r"^No answer from the data source since \d\d:\d\d \(.+, (\d+) tr(y|ies)\)$")
UNSEEN = re.compile(r"^New message at \d\d:\d\d:\d\d, not yet seen$")
# Polls every 10 s: failing takes three failed polls and 30 s without an answer.
REFRESH = 10


def look(colours):
    """(fill name, whether the unseen dot shows) of a picture's pixels, or None
    when no fill shows a clear patch."""
    counts = {name: 0 for name in FILLS}
    amber = 0
    for c in colours:
        for name, fill in FILLS.items():
            counts[name] += c == fill
        amber += c == UNSEEN_AMBER
    name = max(counts, key=counts.get)
    if counts[name] < 10:
        return None
    return name, amber >= 4


class TrayStatusCase(ProgramCase):
    with_source = True

    def setUp(self):
        super().setUp()
        self.source.set_body("_____\r\nfirst block\r\n")

    def settings(self, dataurl=None, refresh=REFRESH):
        text = f"[General]\r\nrefresh={refresh}\r\n"
        if dataurl is not None:
            text += f"dataurl={dataurl}\r\n"
        return text

    def status(self):
        """(tooltip lines, look) as the tray shows them now."""
        raise NotImplementedError

    def wait_status(self, lines_match, fill, unseen=None, timeout=30):
        def matches():
            lines, seen_look = self.status()
            if seen_look is None or seen_look[0] != fill or (unseen is not None and seen_look[1] != unseen):
                return None
            # A tooltip read while it is still coming up has no lines yet.
            return lines if lines and lines_match(lines) else None
        found = wait_for(matches, timeout=timeout, step=0.2)
        self.assertIsNotNone(found, f"the tray never showed {fill}: it shows {self.status()}")
        return found

    def check_down_and_back(self):
        """The source goes down, then answers again; the program polls every 10 s."""
        before = len(self.source.requests())
        self.source.set_mode("reset")
        lines = self.wait_status(lambda ls: FAILING.match(ls[0]), "failing", timeout=REFRESH * 5)
        failed_polls = len(self.source.requests()) - before
        self.assertLessEqual(failed_polls, 3, "failing took more than three failed polls")
        self.assertLessEqual(int(FAILING.match(lines[0]).group(1)), 3)

        before = len(self.source.requests())
        self.source.set_mode("normal")
        self.wait_status(lambda ls: LAST_ANSWER.match(ls[0]), "normal", timeout=REFRESH * 2)
        self.assertLessEqual(len(self.source.requests()) - before, 1,
                             "it took more than one answer to show the source back")


class StatusNotifierItemTest(TrayStatusCase):
    bed_type = XfceBed

    def setUp(self):
        super().setUp()
        self.panel = self.bed.start_panel()

    def tearDown(self):
        super().tearDown()
        self.bed.stop_panel(self.panel)

    def start_item(self, settings):
        exe, _ = self.install(settings)
        p = self.launch(exe)
        self.item = self.bed.item_of(p.pid)
        self.assertIsNotNone(self.item, "the icon never reached the panel")
        return p

    def status(self):
        tooltip = self.bed.item_property(self.item, "ToolTip") or ["", [], "", ""]
        # The host draws the pixmaps it is given: every size shows the same look.
        colours = []
        for width, height, argb in self.bed.item_property(self.item, "IconPixmap") or []:
            colours += [tuple(argb[i + 1:i + 4]) for i in range(0, len(argb), 4) if argb[i] == 255]
        text = "\n".join(part for part in (tooltip[2], tooltip[3]) if part)
        return text.split("\n"), look(colours)

    def test_failing_within_three_polls_back_within_one_and_the_unseen_mark(self):
        self.start_item(self.settings(self.source.url()))
        # The first answer is news: the mark shows until the window is shown from the tray.
        lines = self.wait_status(lambda ls: len(ls) == 2 and LAST_ANSWER.match(ls[0]), "normal",
                                 unseen=True, timeout=REFRESH * 2)
        self.assertRegex(lines[1], UNSEEN)
        self.assertTrue(self.bed.item_call(self.item, "Activate"))
        self.wait_status(lambda ls: len(ls) == 1 and LAST_ANSWER.match(ls[0]), "normal",
                         unseen=False, timeout=5)

        self.check_down_and_back()

    def test_with_no_data_source_or_no_ticks_it_says_it_is_not_polling(self):
        cases = [(self.settings(), "Not polling: no data source set"),
                 (self.settings(self.source.url(), refresh=0),
                  "Not polling: the refresh rate gives no ticks")]
        for settings, text in cases:
            with self.subTest(text):
                before = len(self.source.requests())
                p = self.start_item(settings)
                self.wait_status(lambda ls: ls == [text], "not polling", unseen=False, timeout=10)
                p.terminate()
                p.wait(timeout=10)
                self.assertEqual(len(self.source.requests()), before, "a request went out")


class XEmbedIconTest(TrayStatusCase):
    # The X tray of the openbox bed, with the accessibility bus to read the tooltip window.
    bed_type = AccessibleBed

    def icon_look(self):
        g = self.bed.geometry(self.icon)
        shot = os.path.join(self.bed.tmp, "icon.png")
        self.bed.screenshot(shot, crop=f"{g['w']}x{g['h']}+{g['x']}+{g['y']}")
        return look(pixels(shot).values())

    def shown_tooltip(self):
        for item in self.bed.accessible_tree():
            if item["depth"] == 1 and item["role"] == "tool tip" and item["name"]:
                return item["name"]
        return None

    def tooltip_lines(self):
        """The tooltip window's text once the pointer rests on the icon, or None."""
        # Away first, until the last tooltip has gone: a tooltip already up
        # keeps the text it was shown with.
        self.bed._run(["xdotool", "mousemove", "--sync", "0", "0"])
        wait_for(lambda: self.shown_tooltip() is None, timeout=5, step=0.2)
        g = self.bed.geometry(self.icon)
        x, y = g["x"] + g["w"] // 2, g["y"] + g["h"] // 2
        # Moves on the icon start the toolkit's tooltip delay.
        for dx in (0, 1):
            self.bed._run(["xdotool", "mousemove", "--sync", str(x + dx), str(y)])
        text = wait_for(self.shown_tooltip, timeout=5, step=0.3)
        return text.split("\n") if text else None

    def status(self):
        return self.tooltip_lines() or [], self.icon_look()

    def test_the_icons_pixels_and_tooltip_turn_failing_and_back(self):
        _, self.icon, _, _ = self.start(self.settings(self.source.url()))
        self.wait_status(lambda ls: ls and LAST_ANSWER.match(ls[0]), "normal", timeout=REFRESH * 2)
        self.check_down_and_back()

    def test_with_no_data_source_it_shows_not_polling_from_the_start(self):
        _, self.icon, _, _ = self.start(self.settings())
        self.wait_status(lambda ls: ls == ["Not polling: no data source set"], "not polling",
                         unseen=False, timeout=10)


if __name__ == "__main__":
    main()
