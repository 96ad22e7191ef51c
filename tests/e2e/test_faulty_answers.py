"""Answers that are not the data source's text never alert: a source that
hangs, trickles, breaks off, refuses, answers with an error status, redirects
somewhere it must not or does not speak HTTP is a failed poll, and once it
serves its text again nothing alerts for it. Real answers in other shapes
(chunked, redirected, very long, longer than the most a response keeps)
alert as any other change does.

One program run goes through every case in turn, polling each second; the
hanging cases take the fetcher's own 30 s limits. An alert is counted by its
beep, the sound theme's event: one stream on the sound server (no wave file
is set, so that each alert plays exactly one)."""
import time

from bed import stays_false, wait_for
from program_case import ProgramCase, main

PERIOD = 1  # seconds between polls
# A stalled or trickling transfer is dropped after 30 s; the next poll comes
# within a period of that.
RELEASE_SECONDS = 35
HELD_AT_LEAST = 20

# A fault's body differs in length from every text served, so that a fault
# taken for a response would alert.
FAULT_BODY = "_____\r\nan error page, not a message\r\n"


def grown_history(start, size):
    """start followed by message blocks until the whole is about size bytes."""
    parts = [start]
    total, i = len(start), 0
    while total < size:
        i += 1
        block = f"_____\r\nMessage {i}: something happened at the data source.\r\n"
        parts.append(block)
        total += len(block)
    return "".join(parts)


class FaultyAnswersTest(ProgramCase):
    with_source = True
    with_sound = True

    def alerts(self):
        with open(self.events) as f:
            return f.read().count("'new' on sink-input")

    def request_count(self):
        return len(self.source.requests())

    def wait_requests(self, count, timeout):
        return wait_for(lambda: self.request_count() >= count, timeout=timeout, step=0.1)

    def polls_pass(self, polls):
        """Waits until this many further requests came, each one after the
        previous transfer was handled (one transfer at a time)."""
        target = self.request_count() + polls
        self.assertTrue(self.wait_requests(target, timeout=polls * PERIOD + 10),
                        f"polling stopped: fewer than {target} requests")

    def assert_alerts(self, expected, what):
        """As many alerts as expected, and no more within a moment (the
        sound's stream is reported a moment after the alert)."""
        if self.alerts() == expected:
            self.assertTrue(stays_false(lambda: self.alerts() != expected, 1.0),
                            f"{what}: {self.alerts()} alerts where {expected} were due")
        else:
            self.assertTrue(wait_for(lambda: self.alerts() == expected, timeout=5),
                            f"{what}: {self.alerts()} alerts where {expected} were due")

    def case(self, name, run, alerts=0):
        """One case as a subtest; later cases count on from the alerts seen."""
        with self.subTest(name):
            try:
                run()
                self.expected += alerts
                self.assert_alerts(self.expected, name)
            finally:
                self.expected = self.alerts()

    def serve_text(self, text):
        self.source.set_route("/feed")
        self.source.set_body(text)

    def test_faults_never_alert_and_real_answers_do(self):
        text = "_____\r\nfirst message\r\n"
        self.serve_text(text)
        self.events = self.bed.subscribe_sound_events()
        self.start(f"[General]\r\ndataurl={self.source.url('/feed')}\r\n"
                   f"refresh={PERIOD}\r\nAudio=\r\n")
        self.assertTrue(wait_for(lambda: self.alerts() == 1, timeout=10),
                        "the first text did not alert")
        self.polls_pass(2)
        self.expected = 1
        self.assert_alerts(self.expected, "the same text again")

        def long_trickle(interval_ms):
            self.source.set_body("x" * 200)
            self.source.set_mode("trickle", interval_ms=interval_ms)

        def hangs(serve):
            """The transfer holds on until the fetcher's limit drops it."""
            def run():
                serve()
                # Counted after the fault is set: the next request meets it.
                before = self.request_count()
                self.assertTrue(self.wait_requests(before + 1, timeout=PERIOD + 10))
                held_from = time.monotonic()
                # Only this transfer hangs: the next request gets the text.
                self.serve_text(text)
                self.assertTrue(self.wait_requests(before + 2, timeout=RELEASE_SECONDS + PERIOD))
                released = time.monotonic() - held_from
                print(f"  [figure] polling held for {released:.1f} s", flush=True)
                self.assertLess(released, RELEASE_SECONDS + PERIOD)
                self.assertGreater(released, HELD_AT_LEAST, "the fault did not hold the transfer")
                self.polls_pass(2)
            return run

        self.case("silent", hangs(lambda: self.source.set_mode("silent")))
        self.case("stalled after the head", hangs(lambda: long_trickle(600_000)))
        self.case("trickle of a byte a second", hangs(lambda: long_trickle(1000)))

        def fails(serve):
            """The fault is served for two polls, then the text again."""
            def run():
                self.source.set_body(FAULT_BODY)
                serve()
                self.polls_pass(2)
                self.serve_text(text)
                self.polls_pass(2)
            return run

        self.case("stated length larger than the body",
                  fails(lambda: self.source.set_mode("claim", length=len(FAULT_BODY) + 100)))
        self.case("closed before the stated length",
                  fails(lambda: self.source.set_mode("close_early", send=10)))
        self.case("reset before the answer", fails(lambda: self.source.set_mode("reset")))
        self.case("reset in the body", fails(lambda: self.source.set_mode("reset", send=10)))
        self.case("404", fails(lambda: self.source.set_body(FAULT_BODY, status=404)))
        self.case("500", fails(lambda: self.source.set_body(FAULT_BODY, status=500)))
        self.case("302 to a file",
                  fails(lambda: self.source.set_route("/feed", "file:///etc/hostname")))
        self.case("HTTP/0.9", fails(lambda: self.source.set_mode("http09")))
        # The data port speaks no TLS: the secure connection the redirect asks for fails.
        self.case("302 to https",
                  fails(lambda: self.source.set_route(
                      "/feed", self.source.url("/feed").replace("http://", "https://", 1))))
        self.case("chunked body cut short",
                  fails(lambda: self.source.set_mode("chunked", chunk=8, end=False)))

        def refused():
            self.source.set_listening(False)
            self.assertTrue(stays_false(lambda: self.alerts() != self.expected,
                                        3 * PERIOD + 0.5))
            self.source.set_listening(True)
            self.polls_pass(2)
        self.case("refused", refused)

        # Real answers in other shapes: a longer text alerts once, the same
        # text served plainly after it does not.
        def served(*steps):
            def run():
                for step in steps:
                    step()
                self.polls_pass(2)
            return run

        self.case("chunked, same text", served(lambda: self.source.set_mode("chunked", chunk=7)))
        block = "second message, sent in chunks"
        text += f"_____\r\n{block}\r\n"
        self.case("chunked, a longer text", served(lambda: self.source.append(block)), alerts=1)
        self.case("the same text plainly", served(lambda: self.serve_text(text)))
        self.case("302 to a path with the same text",
                  served(lambda: self.source.set_route("/feed", "/moved")))
        block = "third message, at the new place"
        text += f"_____\r\n{block}\r\n"
        self.case("302 to a path with a longer text", served(lambda: self.source.append(block)),
                  alerts=1)
        self.case("the redirect gone, the same text", served(lambda: self.serve_text(text)))

        text = grown_history(text, 30 << 20)
        self.case("a history of 30 MiB", served(lambda: self.serve_text(text)), alerts=1)
        # Past the most a response keeps (64 MiB): its last part is shown and its
        # whole length decides, so the polls after it change nothing. Then a small
        # text again, a real change, so that the last change below is polled quickly.
        huge = grown_history(text, 100 << 20)
        self.case("a history of 100 MiB", served(lambda: self.serve_text(huge)), alerts=1)
        self.case("the 100 MiB polled again", served())
        del huge
        self.case("a small text after it", served(lambda: self.serve_text(text)), alerts=1)

        def real_change():
            self.source.append("the newest message")
            changed = time.monotonic()
            self.assertTrue(wait_for(lambda: self.alerts() == self.expected + 1,
                                     timeout=2 * PERIOD + 1), "a real change did not alert")
            print(f"  [figure] the change alerted after {time.monotonic() - changed:.1f} s",
                  flush=True)
        self.case("a real change after all that", real_change, alerts=1)


if __name__ == "__main__":
    main()
