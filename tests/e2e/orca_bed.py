"""The accessibility bed with a screen reader on it: a sound server with a
null sink, and Orca run from a private copy whose one-Orca-per-user check is
off (so that beds run side by side), with a hook that logs everything Orca
hands to speech, a JSON line each with its time.monotonic() (the clock is
the machine's, so the test's stamps compare with it)."""
import json
import os
import time

from accessibility_bed import SYSTEM_PYTHON, AccessibleBed
from bed import end_processes, wait_for

ORCA = "/usr/bin/orca"

HOOK = '''\
import json
import time

import orca.speech

_LOG = open(%(log)r, "a", buffering=1)


def _note(kind, text):
    _LOG.write(json.dumps({"t": time.monotonic(), "kind": kind, "text": text}) + "\\n")


_speak = orca.speech._speak


def _logged_speak(text, acss, interrupt):
    _note("speak", text)
    return _speak(text, acss, interrupt)


_speak_character = orca.speech.speakCharacter


def _logged_speak_character(character, acss=None):
    _note("character", character)
    return _speak_character(character, acss)


_say_all = orca.speech.sayAll


def _logged_say_all(iterator, callback):
    def noted():
        for context, acss in iterator:
            _note("sayAll", context.utterance)
            yield [context, acss]
    return _say_all(noted(), callback)


orca.speech._speak = _logged_speak
orca.speech.speakCharacter = _logged_speak_character
orca.speech.sayAll = _logged_say_all
_note("hook", "loaded")
'''


def private_orca(source_text):
    """Orca's launcher with its process name left alone and no refusal when
    another Orca of the same user runs."""
    patched = source_text.replace("setProcessName('orca')", "pass", 1)
    patched = patched.replace("    if otherOrcas():\n", "    if False:\n", 1)
    if patched.count("if False:") != 1 or "setProcessName('orca')" in patched:
        raise RuntimeError("Orca's launcher is not the one this bed knows")
    return patched


class OrcaBed(AccessibleBed):
    def start(self):
        # Orca and speech-dispatcher keep their files in the bed's folders.
        self.env["XDG_DATA_HOME"] = self._private_dir("data")
        self.env["XDG_CACHE_HOME"] = self._private_dir("cache")
        super().start()
        try:
            self.start_sound()
            self._start_orca()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_orca(self):
        prefs = self._private_dir("orca-prefs")
        self.speech_log = os.path.join(self.tmp, "speech.jsonl")
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write(HOOK % {"log": self.speech_log})
        copy = os.path.join(self.tmp, "orca-private")
        with open(ORCA) as src, open(copy, "w") as dst:
            dst.write(private_orca(src.read()))
        self._spawn([SYSTEM_PYTHON, copy, "-u", prefs])
        # Ready once it speaks its greeting through the hook.
        if not wait_for(lambda: any(u["kind"] == "speak" for u in self.utterances()), timeout=30):
            raise RuntimeError(f"Orca did not start speaking: {self.utterances()}")

    def utterances(self, since=None):
        """What Orca handed to speech, oldest first (after the monotonic time since)."""
        try:
            with open(self.speech_log) as f:
                lines = [json.loads(line) for line in f if line.endswith("\n")]
        except FileNotFoundError:
            return []
        return [u for u in lines if since is None or u["t"] >= since]

    def stop(self):
        self.stop_processes()
        self._end_strays()
        super().stop()

    def _end_strays(self):
        """Ends what was started on the bed's behalf with no parent here to end
        it (the registry, the accessibility bus, speech-dispatcher and its
        module): each carries the bed's runtime folder in its environment."""
        mark = ("XDG_RUNTIME_DIR=" + self.env["XDG_RUNTIME_DIR"]).encode()
        strays = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark in f.read().split(b"\0"):
                        strays.append(int(entry))
            except OSError:
                continue
        end_processes(strays)
