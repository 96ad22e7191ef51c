"""The program polls its data source: the settings file it creates, the
request that arrives, the period, and one request at a time."""
import time

from bed import wait_for
from program_case import ProgramCase, main


class PollingTest(ProgramCase):
    with_source = True

    def test_first_start_writes_the_settings_file_with_its_five_lines(self):
        p, icon, exe, ini = self.start()
        expected = b"[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n"

        def written():
            try:
                with open(ini, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return None
        # The icon may be docked before the settings are loaded: wait for the file.
        wait_for(lambda: written() == expected, timeout=10)
        self.assertEqual(written(), expected)

    def test_requests_the_configured_address_at_the_configured_period(self):
        self.source.set_body("_____\r\nhello\r\n")
        before = len(self.source.requests())
        url = self.source.url("/feed")
        p, icon, exe, ini = self.start(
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
        self.start(f"[General]\r\ndataurl={url}\r\nrefresh=1\r\n")
        # The body trickles for ~10 s; ticks every second meanwhile are lost.
        time.sleep(6)
        self.assertEqual(len(self.source.requests()) - before, 1)
        self.source.set_mode("normal")


if __name__ == "__main__":
    main()
