"""The program polls its data source: the settings file it creates, the
request that arrives, the period, and one request at a time."""
import os
import sys
import time
import unittest

from bed import Bed, DataSource, wait_for

BINARY = os.environ.get("VELTRASK_BIN", "")


class PollingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bed = Bed().start()
        cls.source = DataSource()

    @classmethod
    def tearDownClass(cls):
        cls.source.stop()
        cls.bed.stop()

    def setUp(self):
        self.running = []

    def tearDown(self):
        for p in self.running:
            if p.poll() is None:
                p.kill()
                p.wait()

    def start(self, settings_bytes=None):
        exe = self.bed.install_program(BINARY)
        ini = os.path.join(os.path.dirname(exe), "settings.ini")
        if settings_bytes is not None:
            with open(ini, "wb") as f:
                f.write(settings_bytes)
        p = self.bed.launch(exe)
        self.running.append(p)
        self.assertIsNotNone(self.bed.tray_icon("veltrask"))
        return p, ini

    def test_first_start_writes_the_settings_file_with_its_five_lines(self):
        p, ini = self.start()
        with open(ini, "rb") as f:
            self.assertEqual(f.read(),
                             b"[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n")

    def test_requests_the_configured_address_at_the_configured_period(self):
        self.source.set_body("_____\r\nhello\r\n")
        before = len(self.source.requests())
        url = self.source.url("/feed")
        p, ini = self.start(
            f"[General]\r\ndataurl={url}\r\nrefresh=2\r\npassword=pw\r\n".encode())
        started = time.monotonic()
        first = wait_for(lambda: len(self.source.requests()) > before, timeout=6)
        self.assertTrue(first, "no request reached the data source")
        self.assertGreater(time.monotonic() - started, 1.0, "a request came before one period")
        raw = self.source.requests()[before]
        self.assertEqual(raw, (f"GET /feed?extpassword=pw HTTP/1.0\r\n"
                               f"Host: 127.0.0.1:{self.source.port}\r\n"
                               f"User-Agent: UtilMind HTTPGet\r\n"
                               f"Accept: */*\r\n\r\n").encode())
        # Polling goes on at the period: about one request every 2 s.
        time.sleep(4.5)
        count = len(self.source.requests()) - before
        self.assertGreaterEqual(count, 2)
        self.assertLessEqual(count, 4)

    def test_a_slow_data_source_gets_one_request_at_a_time(self):
        self.source.set_body("_____\r\nslow\r\n")
        self.source.set_mode("trickle", interval_ms=700)
        before = len(self.source.requests())
        url = self.source.url("/slow")
        p, ini = self.start(f"[General]\r\ndataurl={url}\r\nrefresh=1\r\n".encode())
        # The body trickles for ~10 s; ticks every second meanwhile are lost.
        time.sleep(6)
        self.assertEqual(len(self.source.requests()) - before, 1)
        self.source.set_mode("normal")


if __name__ == "__main__":
    if not BINARY:
        sys.exit("VELTRASK_BIN names the program to test")
    unittest.main(verbosity=2)
