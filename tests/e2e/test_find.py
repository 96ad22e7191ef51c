"""Find in the message list on a large history, by keyboard alone and as a
screen reader follows it: the find field is read by its name, the count by
the field's description, and the line each match is on by the list's caret."""
from accessibility_bed import AccessibleBed
from bed import wait_for
from program_case import MAIN_TITLE, ProgramCase, main

LIST_TITLE = "Messages list"


def large_history(megabytes):
    blocks = ["_____\r\nblock 0 holds the first marker\r\n"]
    size, i = len(blocks[0]), 1
    while size < megabytes << 20:
        block = f"_____\r\nblock {i}: nothing to find in this line of the history\r\n"
        blocks.append(block)
        size += len(block)
        i += 1
    blocks.append(f"_____\r\nblock {i} holds the last MARKER\r\n")
    return "".join(blocks)


class FindTest(ProgramCase):
    bed_type = AccessibleBed
    with_source = True

    def under(self, frame_name, role, name=None):
        """The objects of a role (and a name) in the window named frame_name."""
        found, inside = [], False
        for item in self.bed.accessible_tree():
            if item["depth"] == 1:
                inside = item["name"] == frame_name
            elif inside and item["role"] == role and (name is None or item["name"] == name):
                found.append(item)
        return found

    def list_text(self):
        texts = [t for t in self.under(LIST_TITLE, "text") if t["name"] == "All messages"]
        return texts[0] if texts else {}

    def list_caret_line(self):
        return self.list_text().get("caret_line")

    def field_says(self, description):
        def read():
            fields = self.under(LIST_TITLE, "text", "Find")
            return fields and fields[0]["description"] == description
        return wait_for(read, timeout=20)

    def test_find_reaches_a_line_near_the_start_and_back(self):
        history = large_history(12)
        self.source.set_body(history)
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n")
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=30))

        self.assertIsNotNone(self.bed.open_tray_menu(icon))
        self.bed.key_active("Down")  # "Messages list"
        self.bed.key_active("Return")
        wid = wait_for(lambda: self.bed.window_by_title(LIST_TITLE), timeout=10)
        self.assertIsNotNone(wid, "the message list did not open")
        self.bed.activate(wid)
        # The text of megabytes is all there, the caret at its end.
        characters = len(history.replace("\r\n", "\n"))
        self.assertTrue(wait_for(lambda: self.list_text().get("characters") == characters, timeout=30),
                        f"the list holds {self.list_text().get('characters')} characters, not {characters}")
        self.assertEqual(self.list_text()["caret"], characters)

        self.bed.key_active("ctrl+f")
        fields = wait_for(lambda: self.under(LIST_TITLE, "text", "Find"), timeout=10)
        self.assertTrue(fields, "no find field a screen reader can name")
        self.bed.type_active("marker")
        # From the end, round to the first match: the line near the start.
        self.assertTrue(self.field_says("1 of 2 matches"), self.under(LIST_TITLE, "text", "Find"))
        self.assertIn("first marker", self.list_caret_line())

        self.bed.key_active("F3")
        self.assertTrue(self.field_says("2 of 2 matches"))
        self.assertIn("last MARKER", self.list_caret_line())
        self.bed.key_active("shift+F3")
        self.assertTrue(self.field_says("1 of 2 matches"))
        self.assertIn("block 0 holds the first marker", self.list_caret_line())

        # Escape closes the bar, then the window.
        self.bed.key_active("Escape")
        self.assertTrue(wait_for(lambda: not self.under(LIST_TITLE, "text", "Find")
                                 or not self.under(LIST_TITLE, "text", "Find")[0]["showing"], timeout=10))
        self.assertIsNotNone(self.bed.window_by_title(LIST_TITLE))
        self.bed.key_active("Escape")
        self.assertTrue(wait_for(lambda: self.bed.window_by_title(LIST_TITLE) is None, timeout=10))
        self.assertIsNone(p.poll())


if __name__ == "__main__":
    main()
