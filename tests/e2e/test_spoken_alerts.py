"""What a screen reader says of the program, read from Orca's own speech
output: every alert, wherever the focus is (the program's window, a program
off the accessibility bus, an accessible program, no window at all), with
the window's name and the new block's lines; the refresh field as a spin
button with its value and each step of the arrow keys."""
import subprocess
import time

from bed import PATIENCE, stays_false, wait_for
from orca_bed import OrcaBed
from program_case import MAIN_TITLE, ProgramCase, main

DIALOG_TITLE = "Ρυθμίσεις"
# How soon after the response the alert is spoken: two seconds on a quiet
# machine, stretched as every wait is on a busy one (the delay is printed).
SPOKEN_WITHIN = 2.0 * PATIENCE


class SpokenAlertsTest(ProgramCase):
    bed_type = OrcaBed
    with_source = True

    # --- helpers ----------------------------------------------------------
    def start_program(self, refresh=2):
        self.source.set_body("_____\r\nstarted\r\n")
        p, icon, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\n"
                                   f"refresh={refresh}\r\n")
        main_window = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
        self.assertIsNotNone(main_window, "the first alert did not show the main window")
        return p, icon, main_window

    def quiet(self):
        """Returns once Orca has said nothing for a second (what a focus change
        made it say is over); the time it did."""
        def silent():
            last = self.bed.utterances()[-1]["t"] if self.bed.utterances() else 0
            return time.monotonic() - last > 1.0
        self.assertTrue(wait_for(silent, timeout=15, step=0.1), "Orca never fell silent")
        return time.monotonic()

    def alert(self, block):
        """Appends a block and returns the monotonic time its poll's answer
        went out (the alert follows it)."""
        asked = len(self.source.requests())
        self.source.append(block)
        self.assertTrue(wait_for(lambda: len(self.source.requests()) > asked, timeout=10, step=0.01),
                        "the program did not poll")
        return time.monotonic()

    def said_since(self, since):
        return [u for u in self.bed.utterances(since) if u["kind"] != "hook"]

    def first_saying(self, since, text):
        """The first utterance since `since` that holds text, once there is one."""
        return wait_for(lambda: next((u for u in self.said_since(since) if text in u["text"]), None),
                        timeout=5)

    def focus_nothing(self):
        root = self.bed._run(["xwininfo", "-root"]).split("Window id: ")[1].split()[0]
        self.bed._run(["xdotool", "windowfocus", root])
        return wait_for(lambda: self.bed.active_window() is None, timeout=5)

    def colours_in(self, x, y, width, height):
        """The distinct colours of that part of the screen."""
        shot = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                               "+repage", "ppm:-"], env=self.bed.env, capture_output=True,
                              timeout=20, check=True).stdout
        # P6, width, height, the largest value, then the pixels.
        fields = shot.split(maxsplit=4)
        pixels = fields[4]
        return {pixels[i:i + 3] for i in range(0, len(pixels), 3)}

    def other_window(self, argv, title):
        self.bed._spawn(argv)
        wid = wait_for(lambda: self.bed.window_by_title(title), timeout=15)
        self.assertIsNotNone(wid, f"{title} did not open")
        return wid

    def assert_spoken(self, answered, lines, where):
        """Orca said the window's name, then each line, within the time allowed."""
        name = self.first_saying(answered, MAIN_TITLE)
        self.assertIsNotNone(name, f"{where}: the window's name was not said: "
                                   f"{self.said_since(answered)}")
        for line in lines:
            said = self.first_saying(answered, line)
            self.assertIsNotNone(said, f"{where}: {line!r} was not said: {self.said_since(answered)}")
            self.assertLessEqual(name["t"], said["t"], f"{where}: the name came after {line!r}")
            self.assertLess(said["t"] - answered, SPOKEN_WITHIN, f"{where}: {line!r} said late")
        print(f"{where}: spoken {said['t'] - answered:.3f} s after the answer", flush=True)

    # --- tests ------------------------------------------------------------
    def test_every_alert_is_spoken_wherever_the_focus_is(self):
        p, _, main_window = self.start_program()
        xterm = self.other_window(["xterm", "-geometry", "80x10+40+40", "-title", "speech-xterm",
                                   "-e", "sh", "-c", "exec cat > /dev/null"], "speech-xterm")
        zenity = self.other_window(["zenity", "--entry", "--title", "speech-zenity",
                                    "--text", "A name"], "speech-zenity")
        cases = [
            ("own window", lambda: self.bed.activate(main_window)),
            ("xterm", lambda: self.bed.activate(xterm)),
            ("zenity", lambda: self.bed.activate(zenity)),
            ("nothing", self.focus_nothing),
        ]
        for where, focus in cases:
            with self.subTest(where):
                focus()
                self.quiet()
                word = where.replace(" ", "")
                lines = [f"{word} one alpha report", f"{word} two bravo status",
                         f"{word} three charlie end"]
                answered = self.alert("_____\r\n" + "".join(f"{line}\r\n" for line in lines))
                self.assert_spoken(answered, lines, where)
                if where == "own window":
                    # The spoken object lies over the bar right of the print
                    # button and shows nothing there: the bar's one colour.
                    place = self.bed.geometry(main_window)
                    colours = self.colours_in(place["x"] + 30, place["y"], 370, 29)
                    self.assertEqual(len(colours), 1, f"the bar shows {len(colours)} colours")
        self.assertIsNone(p.poll())

    def test_a_long_block_is_spoken_to_its_tenth_line_then_counted(self):
        p, _, _ = self.start_program()
        self.quiet()
        lines = [f"report {n} of twenty five" for n in range(1, 26)]
        answered = self.alert("_____\r\n" + "".join(f"{line}\r\n" for line in lines))
        self.assert_spoken(answered, lines[:10] + ["and 15 more lines"], "25 lines")
        self.assertTrue(stays_false(lambda: any(lines[10] in u["text"]
                                                for u in self.said_since(answered)), 1.0),
                        f"the eleventh line was said: {self.said_since(answered)}")
        self.assertIsNone(p.poll())

    def test_the_refresh_field_is_spoken_as_a_spin_button_with_each_step(self):
        p, icon, _ = self.start_program(refresh=10)
        self.assertIsNotNone(self.bed.open_tray_menu(icon), "the tray menu did not open")
        for keys in ("Down", "Down", "Return"):  # "Settings", the second entry
            self.bed.key_active(keys)
        dialog = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE), timeout=5)
        self.assertIsNotNone(dialog, "the settings dialog did not open")
        self.bed.activate(dialog)
        since = self.quiet()
        # From the address field over the sound field to the refresh field.
        self.bed.key_active("Tab")
        self.bed.key_active("Tab")
        field = self.first_saying(since, "spin button")
        self.assertIsNotNone(field, f"no spin button was said: {self.said_since(since)}")
        self.assertIn("Refresh rate", field["text"])
        self.assertIn("10", " ".join(u["text"] for u in self.said_since(field["t"])))

        for key, value in (("Up", "11"), ("Up", "12"), ("Down", "11")):
            since = self.quiet()
            self.bed.key_active(key)
            said = wait_for(lambda: [u["text"] for u in self.said_since(since)], timeout=5)
            self.assertTrue(said and said[0].strip(" .") == value,
                            f"{key}: {value} was not said: {said}")
        self.assertIsNone(p.poll())


if __name__ == "__main__":
    main()
