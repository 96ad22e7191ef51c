"""The print button on the real desktop, printing through a CUPS scheduler
of the test's own to a PDF queue: the job holds the main window's lines in
order; without a default printer the error box comes up in view and the
program goes on."""
import os
import re
import subprocess
import sys
import time

from bed import wait_for
from print_bed import PrintBed
from program_case import MAIN_TITLE, ProgramCase, main

APP_TITLE = "veltrask"  # the executable's name, as the error box's caption
LONG_LINE = ("this message line is long enough to wrap in the main window so its "
             "pieces print as lines of their own")


def pixel_in(png, x, y):
    out = subprocess.run(["convert", png, "-crop", f"1x1+{x}+{y}", "+repage", "txt:-"],
                         capture_output=True, text=True, timeout=20).stdout
    m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1] if out else "")
    return tuple(int(v) for v in m.groups()) if m else None


def words(text):
    return text.split()


class PrintingTest(ProgramCase):
    with_source = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.printers = PrintBed().start()
        cls.printers.add_pdf_queue("PDF", default=True)
        # A scheduler with a printer but no default one.
        cls.no_default = PrintBed().start()
        cls.no_default.add_pdf_queue("Spare", default=False)
        # A scheduler whose default queue refuses every job.
        cls.refusing = PrintBed().start()
        cls.refusing.add_pdf_queue("Closed", default=True)
        cls.refusing.reject_jobs("Closed")

    @classmethod
    def tearDownClass(cls):
        cls.refusing.stop()
        cls.no_default.stop()
        cls.printers.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.made = set()

    def tearDown(self):
        super().tearDown()
        for path in self.made:
            os.remove(path)

    def start_alerted(self, printers):
        """The program, started against `printers`, with its main window up
        after an alert; returns the process and the main window."""
        p, _, _, _ = self.start(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=2\r\n",
                                extra_env=printers.env())
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
        self.assertIsNotNone(wid, "no alert brought the main window up")
        return p, wid

    def main_text(self, wid):
        g = self.bed.geometry(wid)
        self.bed.click_at(g["x"] + 200, g["y"] + 100)
        self.bed.key_active("ctrl+a")
        self.bed.key_active("ctrl+c")
        return wait_for(self.bed.clipboard, timeout=5) or ""

    def press_print(self, wid):
        g = self.bed.geometry(wid)
        self.bed.click_at(g["x"] + 14, g["y"] + 14)

    def test_the_button_prints_the_main_window_lines_in_order(self):
        self.source.set_body("_____\r\nolder message\r\nsecond line of it\r\n")
        p, wid = self.start_alerted(self.printers)
        self.source.append(f"_____\r\nnewest message\r\n{LONG_LINE}\r\n\tlast line\r\n")
        # The second alert puts the newest block on top of the first.
        shown = wait_for(lambda: (t := self.main_text(wid)).startswith("newest") and t,
                         timeout=10)
        self.assertTrue(shown, "the second alert did not reach the main window")

        before = self.printers.pdfs()
        pressed = time.monotonic()
        self.press_print(wid)
        new = self.printers.wait_for_new_pdf(before, timeout=30)
        self.assertTrue(new, "no PDF came out: " + self.printers.error_log()[-2000:])
        self.made.update(new)
        print(f"\n  press to PDF: {time.monotonic() - pressed:.2f} s", file=sys.stderr)
        self.assertEqual(len(new), 1, "one press makes one job")

        printed = self.printers.pdf_text(new[0])
        self.assertEqual(words(printed), words(shown), printed)
        self.assertLess(printed.index("newest message"), printed.index("older message"))
        # The long line wrapped in the window; each piece printed as a line of its own.
        lines = [line.strip() for line in printed.splitlines() if line.strip()]
        first_piece = next(line for line in lines if line.startswith(LONG_LINE[:20]))
        self.assertNotEqual(first_piece, LONG_LINE)
        self.assertTrue(LONG_LINE.startswith(first_piece), first_piece)
        self.assertIsNone(p.poll())

    def error_box(self):
        """The application's error box: a window with the application title,
        larger than the tray icon that bears the same name."""
        for wid in self.bed.search("--onlyvisible", "--name", "^" + APP_TITLE + "$"):
            g = self.bed.geometry(wid)
            if g["mapped"] and g["w"] > 100:
                return wid
        return None

    def test_a_job_the_print_system_refuses_shows_the_error_box(self):
        self.source.set_body("_____\r\na message to print\r\n")
        p, wid = self.start_alerted(self.refusing)
        before = self.printers.pdfs()
        self.press_print(wid)
        box = wait_for(self.error_box, timeout=15)
        self.assertIsNotNone(box, "a refused job passed for printed")
        self.bed.activate(box)
        self.bed.key_active("Return")
        self.assertTrue(wait_for(lambda: not self.error_box(), timeout=5))
        self.assertIsNone(p.poll())
        self.assertEqual(self.refusing.completed_jobs(), [])
        self.assertEqual(self.printers.pdfs() - before, set())

    def test_without_a_default_printer_the_error_box_shows_and_the_program_goes_on(self):
        # The message is checked in-process: the box's text cannot be read back here.
        p, icon, _, _ = self.start(extra_env=self.no_default.env())
        self.bed.click(icon)
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
        self.assertIsNotNone(wid, "the tray icon did not show the main window")
        self.assertIsNotNone(self.bed.steady_geometry(wid), "the main window did not settle")
        before = self.printers.pdfs()
        for press in (1, 2):  # a failed press leaves nothing behind: the next one tries again
            screen = os.path.join(self.bed.tmp, f"before-press-{press}.png")
            self.bed.screenshot(screen)
            self.press_print(wid)
            box = wait_for(self.error_box, timeout=10)
            self.assertIsNotNone(box, f"no error box on press {press}")
            g = self.bed.steady_geometry(box)
            self.assertIsNotNone(g, "the error box did not settle")
            spot = (g["x"] + g["w"] // 2, g["y"] + 3)
            self.assertTrue(wait_for(lambda: self.bed.pixel(*spot) != pixel_in(screen, *spot),
                                     timeout=5), "the error box is not in view")
            self.bed.activate(box)
            self.bed.key_active("Return")
            self.assertTrue(wait_for(lambda: not self.error_box(), timeout=5),
                            "the error box did not close")
            self.assertIsNone(p.poll())
        self.assertEqual(self.no_default.completed_jobs(), [])
        self.assertEqual(self.printers.pdfs() - before, set())
        self.assertIsNotNone(self.bed.window_by_title(MAIN_TITLE))


if __name__ == "__main__":
    main()
