"""The desktop test bed: real programs, each started on its own process id
and ended by that id.

Xvfb on a free display, the openbox window manager and the trayer tray host
at the bottom edge. Helpers here drive the program with xdotool and read it
back with xwininfo, xprop and screenshots.
"""
import base64
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request


# Two clicks closer in time than this count as a double click (Qt's default on
# X11 is 400 ms, Wine's 500 ms). Every click of the bed waits out the rest of
# it after the bed's last click, so that no click turns into a double click.
DOUBLE_CLICK_SECONDS = 0.6


# A shared, busy machine answers late: every wait allows this many times its
# stated time (VELTRASK_TEST_PATIENCE). A wait ends as soon as its condition
# holds, so only a failing wait takes longer.
PATIENCE = float(os.environ.get("VELTRASK_TEST_PATIENCE", "3"))


def wait_for(predicate, timeout=10.0, step=0.05):
    """Polls predicate until it returns something true; returns that or None."""
    end = time.monotonic() + timeout * PATIENCE
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(step)


def same_twice(read):
    """A predicate for wait_for: read()'s value once two reads in a row give
    the same one that is not None (what it reads has settled)."""
    last = [None]
    def check():
        value = read()
        same = value is not None and value == last[0]
        last[0] = value
        return value if same else None
    return check


def stays_false(predicate, seconds, step=0.05):
    """Whether predicate stays false for the whole time (no patience: the time
    is what is checked)."""
    end = time.monotonic() + seconds
    while time.monotonic() <= end:
        if predicate():
            return False
        time.sleep(step)
    return True


def end_processes(pids, timeout=5):
    """Ends processes the bed did not start itself (so has no handle to wait
    on) by their ids: a SIGTERM each, then a SIGKILL for any still there."""
    def ended(pid):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        # A zombie lingers until its parent reaps it: it has ended.
        try:
            with open(f"/proc/{pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            return True
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    if not wait_for(lambda: all(ended(pid) for pid in pids), timeout=timeout):
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class Bed:
    def __init__(self):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="veltrask-bed-")
        self.env = dict(os.environ)
        self.display = None
        self._last_click = -DOUBLE_CLICK_SECONDS

    # --- life -------------------------------------------------------------
    def start(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise RuntimeError("Xvfb did not report a display")
        self.display = ":" + number.decode().strip()
        self.env.update({
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self._private_dir("runtime"),
            "HOME": self._private_dir("home"),
            "XDG_CONFIG_HOME": self._private_dir("config"),
            "QT_QPA_PLATFORM": "xcb",
            "NO_AT_BRIDGE": "1",
        })
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.window_manager = self._spawn(["openbox", "--sm-disable"])
        wait_for(lambda: self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0)
        self.start_tray()
        return self

    def start_tray(self):
        """trayer, an X tray and nothing else (no status notifier watcher)."""
        self.tray = self._spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                                 "pixel", "--width", "120", "--height", "32", "--SetDockType", "true"])
        wait_for(lambda: self.search("--classname", "panel"), timeout=10)

    def stop_tray(self):
        """Ends trayer; its window gone, the X server has let its tray selection go."""
        self.tray.terminate()
        self.tray.wait(timeout=10)
        self.procs.remove(self.tray)
        wait_for(lambda: not self.search("--classname", "panel"), timeout=10)

    def start_sound(self):
        """A PulseAudio server with a null sink, for the program's sounds."""
        self._spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                     "-n", "--load=module-null-sink sink_name=test_sink",
                     "--load=module-native-protocol-unix", "--log-target=stderr"])
        ready = wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env,
                                                capture_output=True).returncode == 0, 10)
        if not ready:
            raise RuntimeError("the sound server did not start")
        subprocess.run(["pactl", "set-default-sink", "test_sink"], env=self.env)
        return self

    def subscribe_sound_events(self):
        """pactl subscribe in the background; read its output with sound_events()."""
        log = open(os.path.join(self.tmp, "pactl-events.txt"), "w")
        self._spawn(["pactl", "subscribe"], stdout_file=log)
        # Subscribed once a client's arrival (each pactl run is one) is reported.
        def reported():
            subprocess.run(["pactl", "stat"], env=self.env, capture_output=True, timeout=10)
            with open(log.name) as f:
                return "Event" in f.read()
        if not wait_for(reported, timeout=10, step=0.2):
            raise RuntimeError("pactl subscribe reported nothing")
        return log.name

    def clipboard(self):
        return self._run(["xclip", "-o", "-selection", "clipboard"], timeout=5)

    def stop(self):
        self.stop_processes()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def stop_processes(self):
        """Ends the bed's processes, the last started first, each by its id."""
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs.clear()

    def _private_dir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _spawn(self, argv, stdout_file=None, **kw):
        p = subprocess.Popen(argv, env=self.env, stdout=stdout_file or subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def _run(self, argv, timeout=10):
        try:
            return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                  timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return ""

    # --- the program ------------------------------------------------------
    def install_program(self, binary, name="veltrask", folder=None):
        """Copies the program into a folder of its own, with the modules it
        opens on first use (libveltrask-*.so beside it); settings.ini lands
        beside it."""
        folder = folder or tempfile.mkdtemp(prefix="app-", dir=self.tmp)
        target = os.path.join(folder, name)
        shutil.copy2(binary, target)
        for module in glob.glob(os.path.join(os.path.dirname(binary), "libveltrask-*.so")):
            shutil.copy2(module, folder)
        return target

    def launch(self, program, extra_env=None, prefix=()):
        env = dict(self.env)
        env.update(extra_env or {})
        return subprocess.Popen([*prefix, program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)

    # --- reading the screen -----------------------------------------------
    def search(self, *args):
        out = self._run(["xdotool", "search", *args], timeout=5)
        return [int(x) for x in out.split()]

    def geometry(self, wid):
        """Client area and map state from xwininfo (absolute position)."""
        out = self._run(["xwininfo", "-id", str(wid)])
        def num(label):
            m = re.search(label + r":\s+(-?\d+)", out)
            return int(m.group(1)) if m else None
        state = re.search(r"Map State:\s+(\w+)", out)
        return {"x": num("Absolute upper-left X"), "y": num("Absolute upper-left Y"),
                "w": num("Width"), "h": num("Height"),
                "mapped": bool(state and state.group(1) == "IsViewable"),
                "override": "Override Redirect State: yes" in out}

    def frame_extents(self, wid):
        out = self._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"])
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def xprop(self, wid, prop):
        return self._run(["xprop", "-id", str(wid), prop])

    def stacking(self):
        """The managed windows (client windows, not frames), bottom to top."""
        out = self._run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def transient_for(self, wid):
        """The window that WM_TRANSIENT_FOR names, or None."""
        m = re.search(r"window id # (0x[0-9a-fA-F]+)", self.xprop(wid, "WM_TRANSIENT_FOR"))
        return int(m.group(1), 16) if m else None

    def window_by_title(self, title, visible_only=True):
        args = ["--onlyvisible"] if visible_only else []
        found = self.search(*args, "--name", "^" + re.escape(title) + "$")
        return found[0] if found else None

    def tray_icon(self, classname, timeout=10, largest=40):
        """The program's icon window embedded in the tray: small, visible, and
        settled (the same window at the same place on two reads in a row: the
        tray may make it anew or move it once it has sized it)."""
        def find():
            for wid in self.search("--onlyvisible", "--classname", classname):
                g = self.geometry(wid)
                if g["w"] and g["w"] <= largest and g["h"] <= largest and g["mapped"]:
                    return wid, g
            return None
        found = wait_for(same_twice(find), timeout=timeout, step=0.1)
        return found[0] if found else None

    def open_tray_menu(self, icon, classname="veltrask", tries=3):
        """Right-clicks the icon until the program's menu shows; the menu or None.
        An icon just embedded may not take clicks yet, and a click in the tray
        may deactivate the program, which closes its popup."""
        for _ in range(tries):
            self.click(icon, button=3)
            menu = wait_for(lambda: self.popup_menu(classname), timeout=3)
            if menu:
                return menu
        return None

    def popup_menu(self, classname):
        """A visible menu of the program: an override-redirect window that is not its icon."""
        for wid in self.search("--onlyvisible", "--classname", classname):
            g = self.geometry(wid)
            if g["override"] and g["mapped"] and g["w"] > 40:
                return wid
        return None

    def note_click(self):
        """A click made outside the bed's own click methods."""
        self._last_click = time.monotonic()

    def wait_out_double_click(self):
        rest = self._last_click + DOUBLE_CLICK_SECONDS - time.monotonic()
        if rest > 0:
            time.sleep(rest)

    def click_here(self, button=1):
        """A single click where the pointer is."""
        self.wait_out_double_click()
        self._run(["xdotool", "click", str(button)])
        self.note_click()

    def click_at(self, x, y, button=1):
        self._run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.click_here(button)

    def click(self, wid, button=1):
        g = self.geometry(wid)
        self.click_at(g["x"] + g["w"] // 2, g["y"] + g["h"] // 2, button)

    def steady_geometry(self, wid, timeout=10):
        """The window's geometry once it is mapped and two reads 0.1 s apart agree
        (the window manager and the program are done placing it); None if not."""
        def mapped_geometry():
            g = self.geometry(wid)
            return g if g["mapped"] else None
        return wait_for(same_twice(mapped_geometry), timeout=timeout, step=0.1)

    def key(self, wid, keys):
        self._run(["xdotool", "key", "--window", str(wid), keys])

    def key_active(self, keys):
        self._run(["xdotool", "key", keys])

    def type_active(self, text):
        """Types text into the window with the focus, a key at a time."""
        self._run(["xdotool", "type", "--delay", "30", text])

    def activate(self, wid):
        self._run(["xdotool", "windowactivate", "--sync", str(wid)])
        # Active in the window manager's eyes comes a moment before the X
        # input focus does, and keys go where the focus is.
        wait_for(lambda: self._run(["xdotool", "getwindowfocus"]).strip() == str(wid), timeout=5)

    def active_window(self):
        out = self._run(["xdotool", "getactivewindow"]).strip()
        return int(out) if out.isdigit() else None

    def pixel(self, x, y):
        out = subprocess.run(
            f"import -window root png:- | convert - -crop 1x1+{x}+{y} +repage txt:-",
            shell=True, env=self.env, capture_output=True, text=True, timeout=20).stdout
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1] if out else "")
        return tuple(int(v) for v in m.groups()) if m else None

    def screenshot(self, path, crop=None):
        argv = ["import", "-window", "root"]
        if crop:
            argv += ["-crop", crop]
        subprocess.run(argv + [path], env=self.env, timeout=20, check=True)

    def read_line(self, x, y, w, h):
        """One line of text as the screen shows it in that rectangle, read by OCR."""
        shot = os.path.join(self.tmp, "line.png")
        self.screenshot(shot, crop=f"{w}x{h}+{x}+{y}")
        big = shot + ".big.png"
        subprocess.run(["convert", shot, "-colorspace", "Gray", "-resize", "400%", big],
                       check=True, timeout=20)
        out = subprocess.run(["tesseract", big, "-", "--psm", "7"], capture_output=True,
                             text=True, timeout=30).stdout
        return out.strip()


class DataSource:
    """The project's own HTTP data source (tools/datasource.py) on 127.0.0.1."""

    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                          "datasource.py")

    def __init__(self, demo=None):
        self.tmp = tempfile.mkdtemp(prefix="veltrask-ds-")
        port_file = os.path.join(self.tmp, "ports")
        argv = [sys.executable, self.SCRIPT, "--port-file", port_file]
        if demo:
            argv += ["--demo", str(demo)]
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        line = wait_for(lambda: os.path.exists(port_file) and open(port_file).read().strip(), 10)
        if not line:
            self.stop()
            raise RuntimeError("the data source did not start")
        ports = dict(kv.split("=") for kv in line.split())
        self.port, self.control = int(ports["data"]), int(ports["control"])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def url(self, path="/feed"):
        return f"http://127.0.0.1:{self.port}{path}"

    def _call(self, method, path, payload=None):
        data = json.dumps(payload).encode() if payload is not None else None
        req = urllib.request.Request(f"http://127.0.0.1:{self.control}{path}", data=data,
                                     method=method, headers={"Content-Type": "application/json"})
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(req, timeout=10) as r:
            return json.loads(r.read() or b"{}")

    def set_body(self, body, status=200):
        """Text is sent as UTF-8; bytes go as they are."""
        if isinstance(body, bytes):
            self._call("POST", "/body", {"status": status,
                                         "body_base64": base64.b64encode(body).decode("ascii")})
        else:
            self._call("POST", "/body", {"status": status, "body": body})

    def append(self, text):
        self._call("POST", "/append", {"text": text})

    def set_mode(self, mode, **params):
        self._call("POST", "/mode", dict(mode=mode, **params))

    def requests(self):
        return [base64.b64decode(r) for r in self._call("GET", "/requests")["requests"]]

    def set_route(self, path, location=None, status=302):
        """Answers requests for path with this redirect; without location, as before."""
        payload = {"path": path, "status": status}
        if location is not None:
            payload["location"] = location
        self._call("POST", "/route", payload)

    def set_listening(self, open_):
        """Closes the data port (connections are refused) or opens it again."""
        self._call("POST", "/listen", {"open": open_})
