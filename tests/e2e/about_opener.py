"""What "About" opens, seen through a stand-in for the desktop's opener: an
xdg-open first on PATH that writes down what it was asked to open."""
import os
import re
import tempfile
import urllib.parse
import urllib.request

from bed import wait_for

PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def project_version():
    with open(os.path.join(PROJECT, "CMakeLists.txt")) as f:
        return re.search(r"^project\(veltrask VERSION ([0-9.]+)", f.read(), re.M).group(1)


class AboutOpener:
    def __init__(self, bed):
        shim = tempfile.mkdtemp(prefix="opener-", dir=bed.tmp)
        self.seen = os.path.join(shim, "opened.txt")
        with open(os.path.join(shim, "xdg-open"), "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> {self.seen}\n")
        os.chmod(os.path.join(shim, "xdg-open"), 0o755)
        self.env = {"PATH": shim + ":" + os.environ["PATH"]}

    def opened(self, timeout=10):
        """The addresses opened so far, waiting for the first."""
        if not wait_for(lambda: os.path.exists(self.seen), timeout=timeout):
            return []
        with open(self.seen) as f:
            return f.read().splitlines()


def choose_about(bed, icon):
    if bed.open_tray_menu(icon) is None:
        raise AssertionError("the tray menu did not open")
    for _ in range(3):
        bed.key_active("Down")
    bed.key_active("Return")


def page_problems(address, expected_path):
    """What is wrong with an opened address: it must be the file URL of
    expected_path, a page there naming the product and this version."""
    if not address.startswith("file://"):
        return f"not a file: {address}"
    path = urllib.parse.unquote(urllib.parse.urlsplit(address).path)
    if os.path.realpath(path) != os.path.realpath(expected_path):
        return f"{path} is not {expected_path}"
    if not os.path.isfile(path):
        return f"{path} does not exist"
    with urllib.request.urlopen(address) as page:
        text = page.read().decode()
    if f"Veltrask {project_version()}" not in text or "settings.ini" not in text:
        return f"{path} lacks the name, the version or the settings' place:\n{text[:400]}"
    return None
