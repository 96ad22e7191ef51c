"""GNOME Shell 43 as a headless Wayland session with XWayland, with or without
the AppIndicator extension (the shell's only tray host), under private
session and system buses. Real pointer and keys go in through Mutter's
remote-desktop interface; screenshots come from the shell. Every process is
started here on its own process id and ended by it, the ones the session bus
activated included."""
import glob
import os
import re
import subprocess

from bed import Bed, wait_for
from desktops import WATCHER, SessionBusMixin

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"  # Gio is a package of the system's Python
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
SHELL = ("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell")
# Keysyms
ESCAPE, RETURN, DOWN, TAB, ALT, F10 = 65307, 65293, 65364, 65289, 65513, 65479
LEFT, RIGHT = 272, 273  # evdev buttons


class GnomeBed(SessionBusMixin, Bed):
    appindicator = True  # the tray host; without it the desktop has none
    width, height = 1280, 1024

    def start(self):
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                     "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env.update({"HOME": self._private_dir("home"),
                         "XDG_RUNTIME_DIR": self._private_dir("runtime"),
                         # Settings in a file of the bed's own: no settings service to start.
                         "GSETTINGS_BACKEND": "keyfile",
                         "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME",
                         "NO_AT_BRIDGE": "1"})
        self.start_session_bus()
        self._start_system_bus()
        for schema, key, value in (("org.gnome.shell", "disable-user-extensions", "false"),
                                   # The pointer is pushed through the top-left corner.
                                   ("org.gnome.desktop.interface", "enable-hot-corners", "false")):
            subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True,
                           timeout=10)
        self.set_tray_extension(self.appindicator)
        log_path = os.path.join(self.tmp, "shell.log")
        log = open(log_path, "w")
        # Without logind the shell must not see /run/systemd, or it picks the
        # systemd login manager and ends; unshare execs in place, so the pid is the shell's.
        self.shell = subprocess.Popen(
            ["unshare", "-m", "sh", "-c", "mount -t tmpfs none /run/systemd && exec gnome-shell "
             f"--wayland --headless --virtual-monitor {self.width}x{self.height}"],
            env=self.env, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.procs.append(self.shell)
        if not wait_for(lambda: self.busctl("status", "org.gnome.Shell", timeout=5), timeout=60):
            raise RuntimeError("gnome-shell did not start")

        def displays():
            with open(log_path, errors="replace") as f:
                text = f.read()
            if "GNOME Shell started at" not in text:
                return None
            x = re.search(r"Using public X11 display (:\d+)", text)
            wl = re.search(r"Using Wayland display name '([^']+)'", text)
            return (x.group(1), wl.group(1)) if x and wl else None
        found = wait_for(displays, timeout=20)
        if not found:
            raise RuntimeError("the shell named no displays")
        self.display, wayland = found
        cookies = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
        self.env.update({"DISPLAY": self.display, "WAYLAND_DISPLAY": wayland,
                         "XAUTHORITY": cookies[0] if cookies else ""})
        # Nothing activates the shell's own notification service without a user session.
        self._spawn(["gjs", "/usr/share/gnome-shell/org.gnome.Shell.Notifications"])
        if not wait_for(lambda: self.busctl("status", "org.freedesktop.Notifications"), timeout=20):
            raise RuntimeError("the shell's notification service did not start")
        if self.appindicator and not wait_for(self.host_registered, timeout=30):
            raise RuntimeError("the AppIndicator extension registered no tray host")
        # The shell starts in the overview, opened once its start-up animation is over.
        def overview_closed():
            if (self.busctl("get-property", *SHELL, "OverviewActive") or "").strip() == "b false":
                return True
            self.busctl("set-property", *SHELL, "OverviewActive", "b", "false")
            return False
        if not wait_for(overview_closed, timeout=20, step=0.5):
            raise RuntimeError("the overview stayed open")
        self.input = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "gnome_input.py")],
                                      env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        self.procs.append(self.input)
        if self.input.stdout.readline().strip() != "ready":
            raise RuntimeError("no remote-desktop session")
        return self

    def _start_system_bus(self):
        # The shell wants a system bus; it runs without UPower and logind on it.
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], "system_bus")
        p = subprocess.Popen(["dbus-daemon", "--session", "--nofork",
                              f"--address=unix:path={path}", "--print-address=1"],
                             env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True)
        self.procs.append(p)
        address = p.stdout.readline().strip()
        if not address:
            raise RuntimeError("the system bus did not start")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address

    def stop(self):
        # What the buses started on their own is not in self.procs: end it by
        # its pid while the bus can still name it.
        ours = {p.pid for p in self.procs}
        activated = set()
        if "DBUS_SESSION_BUS_ADDRESS" in self.env:
            activated = {e.get("pid") for e in self.busctl_json("list") or []
                         if e.get("pid") and e.get("pid") not in ours}
        activated.discard(os.getpid())
        if self.procs:
            activated.discard(self.procs[0].pid)
        for pid in activated:
            if _is_child_of_bed(pid, ours):
                try:
                    os.kill(pid, 15)
                except ProcessLookupError:
                    pass
        super().stop()

    # --- the tray host -----------------------------------------------------
    def set_tray_extension(self, on):
        """Turns the tray extension on or off, as the Extensions app does."""
        subprocess.run(["gsettings", "set", "org.gnome.shell", "enabled-extensions",
                        f"['{APPINDICATOR}']" if on else "[]"], env=self.env, check=True,
                       timeout=10)

    def host_registered(self):
        return (self.busctl("get-property", *WATCHER, "IsStatusNotifierHostRegistered") or "") \
            .strip() == "b true"

    def item_of(self, pid, timeout=20):
        """(bus name, object path) of the program's item; the extension lists
        items as "<unique name>@<path>"."""
        def find():
            peers = self.bus_peers_of(pid)
            for item in self.tray_items():
                service, _, path = item.partition("@")
                if service in peers:
                    return service, path
            return None
        return wait_for(find, timeout=timeout, step=0.2)

    def menu_labels(self, item):
        """The entries' labels in the order the item serves them."""
        path = self.item_property(item, "Menu")
        reply = self.busctl_json("call", "--", item[0], path, "com.canonical.dbusmenu",
                                 "GetLayout", "iias", "0", "-1", "0")
        if not reply:
            return []
        _, (_, _, children) = reply["data"]
        labels = []
        for child in children:
            props = child["data"][1]
            if props.get("visible", {}).get("data", True):
                labels.append(props.get("label", {}).get("data", "").replace("&", ""))
        return labels

    # --- input and the screen ----------------------------------------------
    def _input(self, line):
        self.input.stdin.write(line + "\n")
        self.input.stdin.flush()
        answer = self.input.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError(f"{line}: {answer}")

    def pointer_to(self, x, y):
        self._input(f"move {x} {y}")

    def press(self, button=LEFT):
        self._input(f"button {button}")

    def keys(self, *syms):
        self._input("key " + " ".join(str(s) for s in syms))

    def shot(self, path):
        self._input(f"shot {path}")
        return path

    def x_windows(self, title):
        """Ids of the X windows (XWayland) titled `title` that are viewable."""
        return self.search("--onlyvisible", "--name", f"^{re.escape(title)}$")

    def wm_state(self, wid):
        """"Normal", "Iconic" or "Withdrawn" from the window's WM_STATE."""
        out = self._run(["xprop", "-id", str(wid), "WM_STATE"])
        m = re.search(r"window state: (\w+)", out)
        return m.group(1) if m else "Withdrawn"

    def client_list(self):
        out = self._run(["xprop", "-root", "_NET_CLIENT_LIST"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def _is_child_of_bed(pid, ours):
    """True when pid descends from a process the bed started."""
    while pid and pid > 1:
        if pid in ours:
            return True
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


class GnomeWithoutTrayBed(GnomeBed):
    appindicator = False


def changed_area(before, after, crop):
    """(x, y, w, h) of what differs between two screenshots within crop
    (w, h, x, y), or None."""
    w, h, x, y = crop
    out = subprocess.run(["convert", before, after, "-compose", "difference", "-composite",
                          "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-threshold", "8%", "-trim",
                          "info:-"], capture_output=True, text=True, timeout=30).stdout
    m = re.search(r" (\d+)x(\d+) \d+x\d+\+(\d+)\+(\d+)", out)
    if not m or m.group(1) == "1" and m.group(2) == "1":
        return None
    cw, ch, cx, cy = (int(v) for v in m.groups())
    return x + cx, y + cy, cw, ch


def words(shot, crop):
    """[(text, x, y)] of the words tesseract reads in crop (w, h, x, y) of a
    screenshot, each at its centre in screen pixels."""
    w, h, x, y = crop
    scaled = shot + ".ocr.png"
    subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace",
                    "Gray", "-negate", "-resize", "300%", scaled], check=True, timeout=30)
    tsv = subprocess.run(["tesseract", scaled, "stdout", "tsv"], capture_output=True, text=True,
                         timeout=60).stdout
    found = []
    for row in tsv.splitlines()[1:]:
        cols = row.split("\t")
        if len(cols) == 12 and cols[11].strip():
            left, top, width, height = (int(c) for c in cols[6:10])
            found.append((cols[11].strip(), x + (left + width // 2) // 3,
                          y + (top + height // 2) // 3))
    return found
