"""The Windows program, unpacked from its portable zip into an empty folder
and run under Wine on the desktop test bed: the first start's settings file,
the tray icon and its menu, Exit with code 0, the end of the logon (called off
or not), the single instance, the exact request at the period, an alert, the
message list and the settings dialog owned by the main window and above it,
the settings dialog sealing the password, printing on the default printer;
the program file's icon; and the installer with its entry in the list of
installed programs, and its uninstaller. The windows' owners and z-order are
read with window_state.exe (tests/e2e_windows/window_state.cpp, built with the
Windows build); the end of the logon is played by end_session.exe
(tests/e2e_windows/end_session.cpp).

    VELTRASK_WINDOWS_ZIP=build/windows/veltrask-windows-x64.zip \
    VELTRASK_WINE_PREFIX=build/windows-wine/prefix \
    VELTRASK_WINDOW_STATE=build/windows-build/bin/window_state.exe \
    python3 tests/e2e_windows/test_wine_program.py
"""
import http.server
import json
import math
import os
import re
import struct
import subprocess
import sys
import threading
import time
import unittest
import wave
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from bed import Bed, DataSource, wait_for  # noqa: E402
from print_bed import PrintBed  # noqa: E402
from wine_bed import end_running, end_wine, run_wine, start_wine  # noqa: E402

ZIP = os.environ.get("VELTRASK_WINDOWS_ZIP", "")
SETUP = os.path.join(os.path.dirname(ZIP), "veltrask-setup.exe")
PREFIX_TEMPLATE = os.environ.get("VELTRASK_WINE_PREFIX", "")
WINDOW_STATE = os.environ.get("VELTRASK_WINDOW_STATE", "")
# Built beside window_state.exe: plays the end of the logon to the program's windows.
END_SESSION = os.path.join(os.path.dirname(WINDOW_STATE), "end_session.exe")
MAIN_TITLE = "Veltrask - Morvane systems"
LIST_TITLE = "Messages list"
DIALOG_TITLE = "Ρυθμίσεις"
YELLOW = (255, 255, 0)
# Under Wine the tray icon is a window of Wine's desktop process, the program's
# own windows carry the executable's name as their class.
ICON_CLASS = "explorer.exe"
PROGRAM_CLASS = "veltrask.exe"


class WineProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bed = Bed().start()
        cls.bed.start_sound()
        cls.source = DataSource()
        cls.prefix = start_wine(cls.bed, PREFIX_TEMPLATE)

    @classmethod
    def tearDownClass(cls):
        cls.source.stop()
        end_wine(cls.prefix)
        cls.bed.stop()

    def setUp(self):
        self.running = []

    def tearDown(self):
        end_running(self.running)

    # --- helpers -------------------------------------------------------------
    def open_and_close_settings(self, icon):
        """The settings dialog opened from the tray menu and closed with Alt+F4,
        which saves its fields."""
        self.choose(icon, 2)
        wid = wait_for(lambda: self.bed.window_by_title(DIALOG_TITLE), timeout=10)
        self.assertIsNotNone(wid, "the settings dialog did not open")
        self.bed.activate(wid)
        self.bed.key_active("alt+F4")

    def unpack(self, settings=None):
        """The zip unpacked into an empty folder; settings.ini written beside the program."""
        folder = os.path.join(self.bed.tmp, f"unpacked-{len(os.listdir(self.bed.tmp))}")
        os.makedirs(folder)
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(folder)
        exe = os.path.join(folder, "veltrask", "veltrask.exe")
        ini = os.path.join(folder, "veltrask", "settings.ini")
        if settings is not None:
            with open(ini, "wb") as f:
                f.write(settings)
        return exe, ini

    def launch(self, exe):
        p = self.bed.launch(exe, prefix=("wine",))
        self.running.append(p)
        return p

    def start(self, settings=None):
        exe, ini = self.unpack(settings)
        p = self.launch(exe)
        icon = self.bed.tray_icon(ICON_CLASS, timeout=30)
        self.assertIsNotNone(icon, "the tray icon never appeared")
        return p, icon, exe, ini

    def open_menu(self, icon):
        if not self.bed.open_tray_menu(icon, PROGRAM_CLASS):
            self.fail("the tray menu did not open")

    def choose(self, icon, entry):
        """Menu entries: 1 Messages list, 2 Settings, 3 About, 4 Exit."""
        self.open_menu(icon)
        for _ in range(entry):
            self.bed.key_active("Down")
        self.bed.key_active("Return")

    @staticmethod
    def read(path):
        if not os.path.exists(path):
            return b""
        with open(path, "rb") as f:
            return f.read()

    def memo_pixel(self, wid):
        g = self.bed.geometry(wid)
        return self.bed.pixel(g["x"] + 360, g["y"] + 29 + 150)

    def top_level_windows(self):
        """The session's top-level windows as Windows has them, topmost first:
        handle, owner, visible, topmost, title."""
        done = self.wine(WINDOW_STATE, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        return [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]

    def close_window(self, title):
        """Alt+F4 on the window until it closes (a key may go astray while
        Wine moves the focus); whether it closed."""
        for _ in range(3):
            wid = self.bed.window_by_title(title)
            if wid is None:
                return True
            self.bed.activate(wid)
            self.bed.key_active("alt+F4")
            if wait_for(lambda: self.bed.window_by_title(title) is None, timeout=5):
                return True
        return False

    # --- the tests -------------------------------------------------------------
    def test_first_start_writes_crlf_settings_and_exit_ends_with_code_0(self):
        p, icon, exe, ini = self.start()
        expected = b"[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n"
        self.assertTrue(wait_for(lambda: self.read(ini) == expected, timeout=10), self.read(ini))
        # A left click shows the main window.
        self.bed.click(icon)
        self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10),
                             "a click on the icon did not show the window")
        self.choose(icon, 4)
        self.assertEqual(p.wait(timeout=20), 0)

    def test_polls_at_the_period_alerts_and_a_second_copy_ends(self):
        self.source.set_body("_____\r\nfirst message\r\n")
        before = len(self.source.requests())
        url = self.source.url("/feed")
        wav = os.path.join(self.bed.tmp, "ding.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(22050)
            w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 8)))
                                   for i in range(13000)))
        events = self.bed.subscribe_sound_events()
        # The sound file by its Windows name: Wine shows the Linux root as drive Z.
        sound = "Z:" + wav.replace("/", "\\")
        p, icon, exe, ini = self.start(
            f"[General]\r\ndataurl={url}\r\nrefresh=2\r\npassword=pw\r\n"
            f"Audio={sound}\r\n".encode())
        self.assertTrue(wait_for(lambda: len(self.source.requests()) > before, timeout=10),
                        "no request reached the data source")
        self.assertEqual(self.source.requests()[before],
                         (f"GET /feed?extpassword=pw HTTP/1.0\r\n"
                          f"Host: 127.0.0.1:{self.source.port}\r\n"
                          f"User-Agent: UtilMind HTTPGet\r\n"
                          f"Accept: */*\r\n\r\n").encode())
        start = len(self.source.requests())
        time.sleep(6.2)
        count = len(self.source.requests()) - start
        self.assertGreaterEqual(count, 2)
        self.assertLessEqual(count, 4)

        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=10)
        self.assertIsNotNone(wid, "the first response did not bring the window up")
        self.source.append("second message")
        self.assertTrue(wait_for(lambda: self.memo_pixel(wid) == YELLOW, timeout=8),
                        "the alert did not show the text on yellow")
        self.assertIn("_NET_WM_STATE_ABOVE", self.bed.xprop(wid, "_NET_WM_STATE"))
        # The wave file played: a stream came on the sound server.
        with open(events) as f:
            self.assertIn("'new' on sink-input", f.read())
        # Centred by the outer size the program sees: Wine reports a Windows
        # frame of its own, a few pixels off the window manager's real one.
        g = self.bed.geometry(wid)
        left, right, top, bottom = self.bed.frame_extents(wid)
        outer_w, outer_h = g["w"] + left + right, g["h"] + top + bottom
        off = (g["x"] - left - (1280 - outer_w) // 2, g["y"] - top - (1024 - outer_h) // 2)
        print(f"\n  window {g['w']}x{g['h']} at {g['x']},{g['y']}, frame {left},{right},{top},"
              f"{bottom}: off centre by {off}", file=sys.stderr)
        self.assertLessEqual(max(abs(off[0]), abs(off[1])), 8, "not centred")

        # A second copy, from the first one's folder or from a folder of its own,
        # finds the first, ends with code 0 and writes no settings file.
        for second_exe, second_ini in ((exe, ini), self.unpack()):
            before = self.read(second_ini) if os.path.exists(second_ini) else None
            second = self.launch(second_exe)
            self.assertEqual(second.wait(timeout=30), 0)
            after = self.read(second_ini) if os.path.exists(second_ini) else None
            self.assertEqual(after, before, f"the second copy wrote {second_ini}")
        self.assertIsNone(p.poll(), "the first copy ended")

    def end_session(self, outcome):
        """Asks the program's windows whether the logon may end, then tells them
        it ends ("end") or was called off ("cancel"); how many were asked and agreed."""
        done = self.wine(END_SESSION, "veltrask.exe", outcome, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        return json.loads(next(line for line in done.stdout.splitlines() if line.startswith("{")))

    def test_a_called_off_logoff_leaves_it_running_and_the_logoff_ends_it_with_code_0(self):
        self.source.set_body("")
        p, icon, exe, ini = self.start(
            f"[General]\r\ndataurl={self.source.url('/logoff')}\r\nrefresh=2\r\n".encode())
        # Before any window was shown, and once the main window has a native window.
        for moment in ("no window shown yet", "the main window shown and closed"):
            with self.subTest(moment=moment):
                if moment == "the main window shown and closed":
                    self.bed.click(icon)
                    self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE),
                                                  timeout=10))
                    self.assertTrue(self.close_window(MAIN_TITLE))
                answer = self.end_session("cancel")
                self.assertGreater(answer["windows"], 0, answer)
                self.assertEqual(answer["agreed"], answer["windows"], "a window refused")
                before = len(self.source.requests())
                self.assertTrue(wait_for(lambda: len(self.source.requests()) > before, timeout=10),
                                "no poll after the logoff was called off")
                self.assertIsNone(p.poll(), "ended on a logoff that was called off")
        self.end_session("end")
        self.assertEqual(p.wait(timeout=20), 0)

    def test_the_other_windows_are_owned_by_the_main_window_and_above_it(self):
        # Nothing to alert on until the body grows.
        self.source.set_body("")
        p, icon, exe, ini = self.start(
            f"[General]\r\ndataurl={self.source.url('/owned')}\r\nrefresh=2\r\n".encode())
        # Each window is opened before the alert and twice after it: every
        # opening after the first is of a window shown and closed before.
        for moment in ("before an alert", "after an alert", "after an alert, again"):
            if moment == "after an alert":
                self.source.set_body("_____\r\nhello\r\n")
                self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(MAIN_TITLE),
                                              timeout=15), "no alert brought the main window up")
            for title, entry in ((LIST_TITLE, 1), (DIALOG_TITLE, 2)):
                with self.subTest(window=title, moment=moment):
                    self.choose(icon, entry)
                    self.assertIsNotNone(wait_for(lambda: self.bed.window_by_title(title),
                                                  timeout=10), f"{title} did not open")
                    windows = self.top_level_windows()
                    # Closed before the checks, so that a failed one leaves no
                    # modal show behind for the next.
                    closed = self.close_window(title)
                    main_window = next((w for w in windows if w["title"] == MAIN_TITLE), None)
                    window = next((w for w in windows if w["title"] == title and w["visible"]),
                                  None)
                    self.assertIsNotNone(window, windows)
                    self.assertIsNotNone(main_window, f"no main window to own {title}")
                    self.assertEqual(window["owner"], main_window["hwnd"], windows)
                    if moment != "before an alert":
                        self.assertTrue(main_window["topmost"], "the alert did not keep it above")
                        self.assertTrue(window["topmost"], windows)
                        self.assertLess(windows.index(window), windows.index(main_window),
                                        f"not above the main window: {windows}")
                    self.assertTrue(closed, f"{title} did not close")
        self.assertIsNone(p.poll())

    def test_the_settings_dialog_seals_the_password_with_the_system(self):
        url = self.source.url("/same")
        p, icon, exe, ini = self.start(
            f"[General]\r\ndataurl={url}\r\nrefresh=7\r\nAudio=\r\npassword=clear pw\r\n".encode())
        self.open_and_close_settings(icon)

        def saved():
            data = self.read(ini)
            return data if b"password={veltrask-sealed-1}dpapi:" in data else None
        data = wait_for(saved, timeout=10)
        self.assertIsNotNone(data, self.read(ini))
        self.assertNotIn(b"clear pw", data)
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        # The sealed password opens at the next start and goes out with the request.
        self.choose(icon, 4)
        self.assertEqual(p.wait(timeout=20), 0)
        before = len(self.source.requests())
        self.launch(exe)
        self.assertTrue(wait_for(lambda: len(self.source.requests()) > before, timeout=20))
        self.assertTrue(self.source.requests()[before].startswith(
            b"GET /same?extpassword=clear%20pw HTTP/1.0\r\n"), self.source.requests()[before])

    def test_a_settings_file_saved_by_notepad_as_unicode_is_polled_and_stays_utf16(self):
        # Notepad's "Unicode": UTF-16 LE after a byte-order mark, CR LF, no break
        # after the last line. A password beyond ASCII shows that the program
        # took the file's text, not its bytes.
        self.source.set_body("")
        url = self.source.url("/unicode")
        settings = f"[General]\r\ndataurl={url}\r\nrefresh=2\r\npassword=m\u00fcller"
        before = len(self.source.requests())
        p, icon, exe, ini = self.start(b"\xff\xfe" + settings.encode("utf-16-le"))
        self.assertTrue(wait_for(lambda: len(self.source.requests()) > before, timeout=15),
                        "no request reached the data source")
        self.assertTrue(self.source.requests()[before].startswith(
            b"GET /unicode?extpassword=m%C3%BCller HTTP/1.0\r\n"), self.source.requests()[before])
        # The missing key went in right after the header, and the password in the
        # clear was sealed at start, both in the file's own form.
        sealed = "password={veltrask-sealed-1}dpapi:"
        expected = f"[General]\r\nAudio=\r\ndataurl={url}\r\nrefresh=2\r\n{sealed}"

        def resealed():
            data = self.read(ini)
            return data if data.startswith(b"\xff\xfe" + expected.encode("utf-16-le")) else None
        data = wait_for(resealed, timeout=10)
        self.assertIsNotNone(data, self.read(ini))
        self.assertTrue(data.endswith("\r\n".encode("utf-16-le")) and len(data) % 2 == 0, data)
        self.assertNotIn("m\u00fcller".encode("utf-16-le"), data)

        # Closing the settings dialog saves every field, and the file stays UTF-16 LE.
        started = os.stat(ini)
        self.open_and_close_settings(icon)

        def saved():
            now = os.stat(ini)
            if (now.st_ino, now.st_mtime_ns) == (started.st_ino, started.st_mtime_ns):
                return None
            data = self.read(ini)
            return data if sealed.encode("utf-16-le") in data else None
        data = wait_for(saved, timeout=10)
        self.assertIsNotNone(data, self.read(ini))
        self.assertTrue(data.startswith(b"\xff\xfe") and len(data) % 2 == 0, data)
        text = data[2:].decode("utf-16-le")
        self.assertEqual(text.split("\r\n")[:4],
                         ["[General]", "Audio=", f"dataurl={url}", "refresh=2"], text)
        self.assertTrue(text.endswith("\r\n") and text.count("\n") == text.count("\r\n"), text)
        self.assertIsNone(p.poll())

    def test_the_print_button_prints_on_the_default_printer(self):
        printers = PrintBed().start()
        self.addCleanup(printers.stop)
        printers.add_pdf_queue("PDF", default=True)
        self.bed.env.update(printers.env())  # Wine's print driver asks this scheduler
        self.addCleanup(lambda: self.bed.env.pop("CUPS_SERVER", None))
        self.source.set_body("_____\r\nolder message\r\n_____\r\nnewest message\r\nits second line\r\n")
        p, icon, exe, ini = self.start(
            f"[General]\r\ndataurl={self.source.url('/print')}\r\nrefresh=2\r\n".encode())
        wid = wait_for(lambda: self.bed.window_by_title(MAIN_TITLE), timeout=15)
        self.assertIsNotNone(wid, "no alert brought the main window up")
        g = self.bed.steady_geometry(wid)
        self.assertIsNotNone(g, "the main window did not settle")
        before = printers.pdfs()
        self.bed.click_at(g["x"] + 14, g["y"] + 14)
        new = printers.wait_for_new_pdf(before, timeout=60)
        self.assertTrue(new, "no job came out: " + printers.error_log()[-2000:])
        for path in new:
            self.addCleanup(os.remove, path)
        text = printers.pdf_text(new[0])
        self.assertEqual(text.split()[:5], ["newest", "message", "its", "second", "line"], text)
        self.assertIsNone(p.poll())

    # Flags of the connection settings record.
    PROXY_TYPE_DIRECT, PROXY_TYPE_PROXY, PROXY_TYPE_AUTO_PROXY_URL = 1, 2, 4

    def set_system_proxy(self, flags, proxy="", script=""):
        """The user's proxy settings as Internet Options keep them: the connection
        settings record (version, counter, flags, then the proxy, the bypass list
        and the configuration script's address, each a length and its characters)."""
        record = struct.pack("<III", 0x46, 1, flags)
        for text in (proxy, "", script):
            record += struct.pack("<I", len(text)) + text.encode()
        reg = os.path.join(self.bed.tmp, "proxy.reg")
        with open(reg, "w") as f:
            f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion"
                    "\\Internet Settings\\Connections]\n\"DefaultConnectionSettings\"=hex:" +
                    ",".join(f"{b:02x}" for b in record) + "\n")
        done = self.wine("regedit", "/S", "Z:" + reg.replace("/", "\\"))
        self.assertEqual(done.returncode, 0, done.stdout)
        self.addCleanup(lambda: self.wine("reg", "delete", r"HKCU\Software\Microsoft\Windows"
                                          r"\CurrentVersion\Internet Settings\Connections",
                                          "/v", "DefaultConnectionSettings", "/f"))

    def assert_polls_go_through_the_data_source_as_proxy(self):
        """With no proxy variable set, the program polls http://feed.example/news,
        a name that resolves nowhere: only the system's proxy choice can bring the
        request to the data source, which records it as a proxy would get it."""
        saved = {k: self.bed.env.pop(k) for k in list(self.bed.env)
                 if k.lower() in ("http_proxy", "https_proxy", "all_proxy", "no_proxy")}
        self.addCleanup(self.bed.env.update, saved)
        before = len(self.source.requests())
        self.start(b"[General]\r\ndataurl=http://feed.example/news\r\nrefresh=2\r\npassword=pw\r\n")
        self.assertTrue(wait_for(lambda: len(self.source.requests()) > before, timeout=15),
                        "no request reached the proxy")
        request = self.source.requests()[before]
        self.assertTrue(request.startswith(
            b"GET http://feed.example/news?extpassword=pw HTTP/1.0\r\nHost: feed.example\r\n"),
            request)

    def test_requests_go_through_the_proxy_of_the_system_settings(self):
        self.set_system_proxy(self.PROXY_TYPE_DIRECT | self.PROXY_TYPE_PROXY,
                              proxy=f"127.0.0.1:{self.source.port}")
        self.assert_polls_go_through_the_data_source_as_proxy()

    def test_requests_go_through_the_proxy_the_networks_proxy_script_names(self):
        # The script sends the data source's address through the data source as a
        # proxy, and everything else direct: also an address that carries the
        # password, which the script must never see.
        script = f"""function FindProxyForURL(url, host) {{
            if (url == "http://feed.example/news") return "PROXY 127.0.0.1:{self.source.port}; DIRECT";
            return "DIRECT";
        }}""".encode()
        asked = []

        class ScriptServer(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                asked.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "application/x-ns-proxy-autoconfig")
                self.send_header("Content-Length", str(len(script)))
                self.end_headers()
                self.wfile.write(script)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ScriptServer)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        self.set_system_proxy(self.PROXY_TYPE_DIRECT | self.PROXY_TYPE_AUTO_PROXY_URL,
                              script=f"http://127.0.0.1:{server.server_port}/proxy.pac")
        self.assert_polls_go_through_the_data_source_as_proxy()
        self.assertEqual(asked[:1], ["/proxy.pac"])

    def test_the_program_file_carries_its_icon_at_every_size_windows_shows(self):
        exe, _ = self.unpack()
        icons = os.path.join(self.bed.tmp, "icons")
        os.makedirs(icons)
        subprocess.run(["wrestool", "--extract", "--type=group_icon", "--output=" + icons, exe],
                       check=True)
        groups = os.listdir(icons)
        self.assertEqual(len(groups), 1, groups)
        listing = subprocess.run(["icotool", "--list", os.path.join(icons, groups[0])],
                                 check=True, capture_output=True, text=True).stdout
        pictures = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listing)
        self.assertEqual(sorted((int(w), int(h), int(d)) for w, h, d in pictures),
                         [(n, n, 32) for n in (16, 24, 32, 48, 64, 128, 256)], listing)

    def wine(self, *argv, timeout=120):
        return run_wine(self.bed.env, *argv, timeout=timeout)

    def test_the_installer_installs_for_the_user_and_the_uninstaller_keeps_the_settings(self):
        done = self.wine(SETUP, "/S", "/LOGON")
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        users = os.path.join(self.prefix, "drive_c", "users")
        user = next(u for u in os.listdir(users) if u != "Public")
        home = os.path.join(users, user)
        folder = os.path.join(home, "AppData", "Local", "Programs", "Veltrask")
        shortcut = os.path.join(home, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                "Programs", "Veltrask.lnk")
        installed = {os.path.relpath(os.path.join(d, f), folder)
                     for d, _, files in os.walk(folder) for f in files}
        self.assertTrue({"veltrask.exe", "uninstall.exe", "Qt6Core.dll",
                         os.path.join("platforms", "qwindows.dll")} <= installed, installed)
        self.assertTrue(os.path.exists(shortcut))
        run_key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
        self.assertIn("veltrask.exe", self.wine("reg", "query", run_key, "/v", "Veltrask").stdout)
        # The entry in the list of installed programs: icon, version, publisher, size in KiB.
        entry = dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\s*$", self.wine(
            "reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrask"
        ).stdout, re.M))
        self.assertEqual(entry.get("DisplayIcon", "").lower(),
                         r"c:\users\%s\appdata\local\programs\veltrask\veltrask.exe,0" % user.lower(),
                         entry)
        self.assertEqual(entry.get("DisplayVersion"), "0.1.0", entry)
        self.assertEqual(entry.get("Publisher"), "Morvane systems", entry)
        installed_kib = sum(os.path.getsize(os.path.join(folder, f)) for f in installed) / 1024
        self.assertAlmostEqual(int(entry.get("EstimatedSize", "0"), 16), installed_kib,
                               delta=installed_kib * 0.02, msg=entry)

        # The installed program runs from its folder and keeps settings.ini there.
        p = self.launch(os.path.join(folder, "veltrask.exe"))
        self.assertIsNotNone(self.bed.tray_icon(ICON_CLASS, timeout=30))
        ini = os.path.join(folder, "settings.ini")
        self.assertTrue(wait_for(lambda: self.read(ini).startswith(b"[General]\r\n"), timeout=10))
        self.choose(self.bed.tray_icon(ICON_CLASS), 4)
        self.assertEqual(p.wait(timeout=20), 0)

        # "_?=" runs the uninstaller in place, so the call returns when it is done.
        done = self.wine(os.path.join(folder, "uninstall.exe"), "/S",
                         "_?=" + r"C:\users\%s\AppData\Local\Programs\Veltrask" % user)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:])
        left = {os.path.relpath(os.path.join(d, f), folder)
                for d, _, files in os.walk(folder) for f in files}
        # The uninstaller cannot remove itself while it runs in place.
        self.assertEqual(left - {"uninstall.exe"}, {"settings.ini"})
        self.assertFalse(os.path.exists(os.path.join(folder, "platforms")))
        self.assertFalse(os.path.exists(shortcut))
        self.assertNotIn("veltrask.exe",
                         self.wine("reg", "query", run_key, "/v", "Veltrask").stdout)


if __name__ == "__main__":
    if not ZIP or not PREFIX_TEMPLATE or not WINDOW_STATE:
        sys.exit("VELTRASK_WINDOWS_ZIP, VELTRASK_WINE_PREFIX and VELTRASK_WINDOW_STATE name the zip,"
                 " the Wine prefix and window_state.exe")
    unittest.main(verbosity=2)
