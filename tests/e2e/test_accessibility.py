"""A screen reader's view of the program, over the accessibility bus: the
alert's text and the message list's whole text can be read, every control
has a name, and an alert is told as text come in; the keyboard alone selects
and copies part of the list."""
import json
import os

from accessibility_bed import AccessibleBed
from bed import wait_for
from program_case import MAIN_TITLE, ProgramCase, main

LIST_TITLE = "Messages list"
# Roles of the objects a user works: each must say what it is.
CONTROL_ROLES = {"push button", "text", "spin button", "password text", "check box",
                 "combo box", "menu item"}


class AccessibilityTest(ProgramCase):
    bed_type = AccessibleBed
    with_source = True

    def open_list(self, icon):
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        self.bed.key_active("Down")  # the first entry: "Messages list"
        self.bed.key_active("Return")
        wid = wait_for(lambda: self.bed.window_by_title(LIST_TITLE), timeout=5)
        self.assertIsNotNone(wid, "the message list did not open")
        return wid

    def texts_under(self, frame_name):
        """The text objects of the window named frame_name, as read now."""
        found, inside = [], False
        for item in self.bed.accessible_tree():
            if item["depth"] == 1:  # a window of the program
                inside = item["name"] == frame_name
            elif inside and item["role"] == "text" and "text" in item:
                found.append(item)
        return found

    def heard(self, log_path):
        with open(log_path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def test_the_alert_and_the_list_read_aloud_and_every_control_is_named(self):
        self.source.set_body("_____\r\nfirst message\r\n")
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8))
        alert_text = wait_for(lambda: self.texts_under(MAIN_TITLE), timeout=10)
        self.assertTrue(alert_text, f"no text in the main window: {self.bed.accessible_tree()}")
        self.assertEqual(alert_text[0]["text"], "first message\n")

        log = self.bed.listen(os.path.join(self.bed.tmp, "events.jsonl"))
        self.source.append("second message\r\n")  # a block of its own

        def told():
            return [e for e in self.heard(log) if e["type"] == "object:text-changed:insert"
                    and "second message" in e.get("data", "")]
        self.assertTrue(wait_for(told, timeout=10),
                        f"no inserted text was told: {self.heard(log)[-10:]}")
        self.assertEqual(told()[0]["detail1"], 0, "the block was not told as come in at the top")
        self.assertTrue(wait_for(lambda: self.texts_under(MAIN_TITLE)[0]["text"]
                                 .startswith("second message\n"), timeout=5))

        self.open_list(icon)
        listed = wait_for(lambda: [t for t in self.texts_under(LIST_TITLE)
                                   if "second message" in t["text"]], timeout=10)
        self.assertTrue(listed, f"the list's text was not read: {self.texts_under(LIST_TITLE)}")
        self.assertEqual(listed[0]["text"], "_____\nfirst message\n_____\nsecond message\n")

        unnamed = [item for item in self.bed.accessible_tree()
                   if item["role"] in CONTROL_ROLES and item["showing"] and not item["name"]]
        self.assertEqual(unnamed, [], "controls a screen reader cannot name")
        windows = {item["name"]: item["role"] for item in self.bed.accessible_tree()
                   if item["depth"] == 1 and item["showing"]}
        self.assertEqual(windows.get(MAIN_TITLE), "frame", windows)
        self.assertEqual(windows.get(LIST_TITLE), "frame", windows)
        self.assertIsNone(p.poll())

    def test_the_settings_dialog_is_a_dialog_named_in_english_under_its_greek_title(self):
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=99\r\n")
        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        for _ in range(2):  # "Settings", the second entry
            self.bed.key_active("Down")
        self.bed.key_active("Return")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title("Ρυθμίσεις"), timeout=5),
                             "the dialog did not open under its title")

        def windows():
            return {item["name"]: item["role"] for item in self.bed.accessible_tree()
                    if item["depth"] == 1 and item["showing"]}
        self.assertTrue(wait_for(lambda: windows().get("Settings") == "dialog", timeout=10),
                        windows())
        self.assertIsNone(p.poll())

    def test_the_keyboard_alone_selects_and_copies_part_of_the_list(self):
        self.source.set_body("_____\r\n" + "".join(f"line {i}\r\n" for i in range(50)))
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=8))
        wid = self.open_list(icon)
        self.bed.activate(wid)
        # From the top, down two lines; Shift+Down and Shift+End select that
        # line and the next.
        for keys in ("ctrl+Home", "Down", "Down", "shift+Down", "shift+End", "ctrl+c"):
            self.bed.key_active(keys)
        self.assertTrue(wait_for(lambda: self.bed.clipboard() == "line 1\nline 2", timeout=5),
                        f"the clipboard holds {self.bed.clipboard()!r}")
        self.assertIsNone(p.poll())


if __name__ == "__main__":
    main()
