"""Desktops other than the openbox bed: XFCE (xfwm4 and xfce4-panel on Xvfb,
under a session bus), KDE Plasma (kwin_x11, kded5 and plasmashell) and MATE
(mate-panel on openbox) on Xvfb, and headless sway with XWayland, run as an
unprivileged user. Every process is started here on its own process id and
ended by it, those the private bus starts on demand too.

The tray item is driven over the session bus, as a tray host drives it: its
Activate and ContextMenu methods, and its menu (com.canonical.dbusmenu)."""
import json
import os
import subprocess
import tempfile

from bed import Bed, end_processes, wait_for

WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
           "org.kde.StatusNotifierWatcher")
UNPRIVILEGED = (65534, 65534)  # nobody:nogroup

PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=640;y=1000"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


class SessionBusMixin:
    """A private session bus, and the tray item and menu seen over it."""

    user_prefix = ()

    def start_session_bus(self):
        # At the user's runtime folder, where a systemd user session keeps it.
        runtime_bus = "unix:path=" + os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")
        p = subprocess.Popen([*self.user_prefix, "dbus-daemon", "--session", "--nofork",
                              f"--address={runtime_bus}", "--print-address=1"], env=self.env,
                             stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        self.procs.append(p)
        address = p.stdout.readline().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def stop(self):
        self.end_bus_started()
        super().stop()

    def end_bus_started(self):
        """Ends, by process id, what the bus started on demand (a panel's
        applets, a desktop's helpers): every peer of the bus but the bed's own."""
        own = {p.pid for p in self.procs}
        started = {entry["pid"] for entry in self.busctl_json("list") or []
                   if entry.get("pid") and entry["pid"] not in own
                   and entry.get("process") != "busctl"}
        end_processes(started)

    def notification_server(self):
        """The name the notification server gives in GetServerInformation, or None."""
        out = self.busctl("call", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                          "org.freedesktop.Notifications", "GetServerInformation")
        return out.split('"')[1] if out else None

    def host_registered(self):
        return (self.busctl("get-property", *WATCHER, "IsStatusNotifierHostRegistered")
                or "").strip() == "b true"

    def end_tray_process(self, proc, bus_name, what, wait=10, before_check=None):
        """Ends a panel or bar that keeps tray names on the bus, and waits until
        bus_name has gone with it (what: for the error if it outlives it)."""
        proc.terminate()
        proc.wait(timeout=wait)
        self.procs.remove(proc)
        if before_check:
            before_check()
        if not wait_for(lambda: self.busctl("status", bus_name) is None, timeout=10):
            raise RuntimeError(f"{what} outlived it")

    def busctl(self, *args, timeout=10):
        try:
            r = subprocess.run([*self.user_prefix, "busctl", "--user", *args], env=self.env,
                               capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        return r.stdout if r.returncode == 0 else None

    def busctl_json(self, *args):
        out = self.busctl("--json=short", *args)
        return json.loads(out) if out else None

    def bus_peers_of(self, pid):
        """The unique bus names of the process pid's connections (a tray item has one of its own)."""
        listing = self.busctl_json("list")
        return {entry["name"] for entry in listing or []
                if entry.get("pid") == pid and entry.get("name", "").startswith(":")}

    def tray_items(self):
        reply = self.busctl_json("get-property", *WATCHER, "RegisteredStatusNotifierItems")
        return reply["data"] if reply else []

    def item_of(self, pid, timeout=20):
        """(bus name, object path) of the program's registered item."""
        def find():
            peers = self.bus_peers_of(pid)
            for item in self.tray_items():
                service, _, path = item.partition("/")
                if service in peers:
                    return service, "/" + path
            return None
        return wait_for(find, timeout=timeout, step=0.2)

    def item_property(self, item, name):
        reply = self.busctl_json("get-property", item[0], item[1], "org.kde.StatusNotifierItem", name)
        return reply["data"] if reply else None

    def item_call(self, item, method, x=0, y=0):
        return self.busctl("call", "--", item[0], item[1], "org.kde.StatusNotifierItem", method,
                           "ii", str(x), str(y)) is not None

    def menu_entries(self, item):
        """{label: id} of the item's menu, as a host that draws it reads it."""
        path = self.item_property(item, "Menu")
        reply = self.busctl_json("call", "--", item[0], path, "com.canonical.dbusmenu",
                                 "GetLayout", "iias", "0", "-1", "0")
        if not reply:
            return {}
        _, (_, _, children) = reply["data"]
        entries = {}
        for child in children:
            entry_id, props, _ = child["data"]
            label = props.get("label", {}).get("data")
            if label:
                entries[label.replace("&", "")] = entry_id
        return entries

    def menu_click(self, item, entry_id):
        path = self.item_property(item, "Menu")
        return self.busctl("call", item[0], path, "com.canonical.dbusmenu", "Event", "isvu",
                           str(entry_id), "clicked", "s", "", "0") is not None


class XfceBed(SessionBusMixin, Bed):
    """xfwm4 on Xvfb under a session bus; the panel comes when start_panel() is called."""

    def start(self):
        _start_xvfb(self)
        os.makedirs(os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                                 "xfce-perchannel-xml"), exist_ok=True)
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                               "xfce-perchannel-xml", "xfce4-panel.xml"), "w") as f:
            f.write(PANEL_CONFIG)
        self.start_session_bus()
        xfconfd = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
        self._spawn([xfconfd])
        wait_for(lambda: self.busctl("status", "org.xfce.Xfconf") is not None, timeout=10)
        self._spawn(["xfwm4", "--compositor=off", "--sm-client-disable"])
        wait_for(lambda: self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0)
        return self

    def start_panel(self, scale=1, gtk_theme=None):
        """The panel at a scale, in a GTK theme of its own when one is named."""
        env = dict(self.env, GDK_SCALE=str(scale))
        if gtk_theme:
            env["GTK_THEME"] = gtk_theme
        panel = subprocess.Popen(["xfce4-panel", "--sm-client-disable"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(panel)
        host = wait_for(lambda: (self.busctl("get-property", *WATCHER, "IsStatusNotifierHostRegistered")
                                 or "").strip() == "b true", timeout=20)
        if not host:
            raise RuntimeError("the panel registered no tray host")
        return panel

    def close(self, wid):
        self.activate(wid)
        self.key_active("alt+F4")

    def start_notification_server(self):
        """xfce4-notifyd, which keeps a log of the notices it showed."""
        self._spawn(["/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd"])
        if not wait_for(lambda: self.notification_server() == "Xfce Notify Daemon", timeout=10):
            raise RuntimeError(f"xfce4-notifyd did not start: {self.notification_server()}")

    def notice_popup(self):
        """The window xfce4-notifyd shows a notice in, or None."""
        for wid in self.search("--onlyvisible", "--classname", "xfce4-notifyd"):
            if self.geometry(wid)["w"] > 40:
                return wid
        return None

    def stop_panel(self, panel):
        """Ends the panel; its tray plugin and watcher go with it."""
        self.end_tray_process(panel, WATCHER[0], "the panel's tray watcher")


class KdeBed(SessionBusMixin, Bed):
    """KDE Plasma 5.27 on X11: kwin_x11 and kded5 (which keeps the tray
    watcher) on Xvfb under a session bus; plasmashell, the panel with its tray
    host and the notification server, comes when start_panel() is called."""

    def start(self):
        _start_xvfb(self)
        self.env.update({"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
                         "KDE_SESSION_VERSION": "5", "XDG_SESSION_TYPE": "x11"})
        self.start_session_bus()
        self._spawn(["kwin_x11", "--replace"])
        if not wait_for(lambda: "window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                        timeout=20):
            raise RuntimeError("kwin did not start")
        self._spawn(["kded5"])
        if not wait_for(lambda: self.busctl("status", WATCHER[0]) is not None, timeout=20):
            raise RuntimeError("kded5 started no tray watcher")
        return self

    def start_panel(self):
        panel = self._spawn(["plasmashell", "--no-respawn"])
        host = f"org.kde.StatusNotifierHost-{panel.pid}"
        if not wait_for(lambda: self.busctl("status", host) is not None and self.host_registered(),
                        timeout=30):
            raise RuntimeError("plasmashell registered no tray host")
        if not wait_for(lambda: self.notification_server() == "Plasma", timeout=20):
            raise RuntimeError("plasmashell took no notifications")
        return panel

    def start_notification_server(self):
        """Plasma's notification server is plasmashell itself, started with the panel."""

    def notice_popup(self):
        """The window plasmashell shows a notice in, or None."""
        for wid in self.search("--onlyvisible", "--class", "plasmashell"):
            if "_NET_WM_WINDOW_TYPE_NOTIFICATION" in self.xprop(wid, "_NET_WM_WINDOW_TYPE"):
                return wid
        return None

    def stop_panel(self, panel):
        """Ends plasmashell; kded5 keeps the watcher, with no host left on it."""
        self.end_tray_process(panel, f"org.kde.StatusNotifierHost-{panel.pid}",
                              "the tray host of plasmashell", wait=15)

    def close(self, wid):
        # Alt+F4 needs the global shortcut daemon; the window manager's close does not.
        self._run(["wmctrl", "-i", "-c", hex(wid)])


class MateBed(SessionBusMixin, Bed):
    """MATE's panel on openbox, on Xvfb under a session bus: mate-panel's
    notification area (an applet the bus starts) keeps the tray watcher and
    hosts status notifier items and XEmbed icons. The panel comes when
    start_panel() is called."""

    def start(self):
        _start_xvfb(self)
        self.env.update({"XDG_CURRENT_DESKTOP": "MATE", "XDG_SESSION_TYPE": "x11"})
        self.start_session_bus()
        self._spawn(["openbox", "--sm-disable"])
        if not wait_for(lambda: "window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                        timeout=20):
            raise RuntimeError("openbox did not start")
        return self

    def start_panel(self):
        panel = self._spawn(["mate-panel", "--replace"])
        if not wait_for(self.host_registered, timeout=30):
            raise RuntimeError("the panel's notification area registered no tray host")
        return panel

    def start_notification_server(self):
        """mate-notification-daemon, which keeps no history of its notices."""
        self._spawn(["/usr/lib/mate-notification-daemon/mate-notification-daemon"])
        if not wait_for(lambda: self.notification_server(), timeout=10):
            raise RuntimeError("mate-notification-daemon did not start")

    def stop_panel(self, panel):
        """Ends the panel and its applets; the watcher goes with the notification area."""
        self.end_tray_process(panel, WATCHER[0], "the notification area's tray watcher of the panel",
                              wait=15, before_check=self.end_bus_started)

    def close(self, wid):
        self._run(["wmctrl", "-i", "-c", hex(wid)])


class SwayBed(SessionBusMixin, Bed):
    """Headless sway 1.7 with XWayland and a notification server (mako), run
    as an unprivileged user, as sway requires. Its bar (swaybar, the tray
    host) comes when start_bar() is called."""

    scale = 1  # the output's scale: 2 for a HiDPI screen
    xwayland = True  # False: native Wayland clients only, no X at all
    user_prefix = ("setpriv", f"--reuid={UNPRIVILEGED[0]}", f"--regid={UNPRIVILEGED[1]}",
                   "--clear-groups", "--")

    def start(self):
        os.chmod(self.tmp, 0o755)
        for name in ("home", "runtime", "app"):
            self._user_dir(name)
        self.env.update({"HOME": self._user_dir("home"), "XDG_RUNTIME_DIR": self._user_dir("runtime"),
                         "NO_AT_BRIDGE": "1"})
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                     "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK", "XDG_SESSION_TYPE"):
            self.env.pop(name, None)
        self.start_session_bus()
        report = os.path.join(self._user_dir("report"), "env")
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write(f"xwayland {'enable' if self.xwayland else 'disable'}\n"
                    f"output HEADLESS-1 resolution 1280x800 scale {self.scale}\n"
                    f"exec sh -c 'printf \"%s\\n%s\\n%s\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" "
                    f"\"$SWAYSOCK\" > {report}.tmp && mv {report}.tmp {report}'\n"
                    # The bar is started by the test, on its own process id.
                    "bar {\n  id tray\n  swaybar_command true\n  position bottom\n"
                    "  tray_output *\n}\n")
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1")
        p = subprocess.Popen([*self.user_prefix, "sway", "-c", config], env=sway_env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        if not wait_for(lambda: os.path.exists(report), timeout=20):
            raise RuntimeError("sway did not start")
        with open(report) as f:
            wayland, display, sock = f.read().split("\n")[:3]
        self.env.update({"WAYLAND_DISPLAY": wayland, "DISPLAY": display, "SWAYSOCK": sock})
        if not display:
            del self.env["DISPLAY"]
        self.display = display or None
        self._spawn([*self.user_prefix, "mako"])
        if not wait_for(lambda: self.busctl("status", "org.freedesktop.Notifications"), timeout=10):
            raise RuntimeError("the notification server did not start")
        return self

    def start_bar(self):
        bar = self._spawn([*self.user_prefix, "swaybar", "-b", "tray"])
        if not wait_for(lambda: (self.busctl("get-property", *WATCHER,
                                             "IsStatusNotifierHostRegistered") or "").strip()
                        == "b true", timeout=20):
            raise RuntimeError("swaybar registered no tray host")
        return bar

    def stop_bar(self, bar):
        """Ends swaybar; the tray watcher it keeps goes with it."""
        self.end_tray_process(bar, WATCHER[0], "swaybar's tray watcher")

    def _user_dir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, *UNPRIVILEGED)
        return path

    # --- what sway and its notification server show ------------------------
    def swaymsg(self, *args):
        r = subprocess.run([*self.user_prefix, "swaymsg", *args], env=self.env,
                           capture_output=True, text=True, timeout=10)
        return r.stdout if r.returncode == 0 else None

    def windows(self):
        """[(title, workspace name, shell, rect)] of every window sway manages."""
        tree = json.loads(self.swaymsg("-t", "get_tree", "-r") or "{}")
        found = []

        def walk(node, workspace):
            if node.get("type") == "workspace":
                workspace = node.get("name")
            if node.get("type") in ("con", "floating_con") and node.get("name") and node.get("pid"):
                found.append((node["name"], workspace, node.get("shell"), node["rect"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child, workspace)
        walk(tree, None)
        return found

    def type_keys(self, *keys):
        """Presses the named keys in turn on the focused window. The seat has
        a keyboard only while wtype's virtual one lives: it waits a moment
        first, for the window's client to take the new keyboard."""
        args = ["-s", "400"] + [a for k in keys for a in ("-k", k)]
        return subprocess.run([*self.user_prefix, "wtype", *args], env=self.env,
                              capture_output=True, timeout=10).returncode == 0

    def notifications(self):
        r = subprocess.run([*self.user_prefix, "makoctl", "list"], env=self.env,
                           capture_output=True, text=True, timeout=10)
        if r.returncode != 0:
            return []
        data = json.loads(r.stdout or "{}").get("data", [[]])
        return [{k: v.get("data") for k, v in n.items()} for n in (data[0] if data else [])]

    def invoke_notification(self):
        return subprocess.run([*self.user_prefix, "makoctl", "invoke"], env=self.env,
                              capture_output=True, timeout=10).returncode == 0

    def grim(self, path):
        png = subprocess.run([*self.user_prefix, "grim", "-"], env=self.env, timeout=20,
                             capture_output=True, check=True).stdout
        with open(path, "wb") as f:
            f.write(png)

    def install_program(self, binary, name="veltrask", folder=None):
        """A copy of the program in a folder the unprivileged user owns."""
        folder = folder or tempfile.mkdtemp(prefix="app-", dir=self._user_dir("app"))
        os.chown(folder, *UNPRIVILEGED)
        target = super().install_program(binary, name, folder)
        os.chown(target, *UNPRIVILEGED)
        return target

    def launch(self, program, extra_env=None, prefix=()):
        return super().launch(program, extra_env, prefix=(*self.user_prefix, *prefix))

    def _run(self, argv, timeout=10):
        # XWayland belongs to the user sway runs as: its X tools run as that user too.
        return super()._run([*self.user_prefix, *argv], timeout)


def _start_xvfb(bed):
    """Xvfb on a free display for a bed of root's own, with private folders."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    bed.procs.append(xvfb)
    with os.fdopen(r, "rb") as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not report a display")
    bed.display = ":" + number.decode()
    for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"):
        bed.env.pop(name, None)
    bed.env.update({"DISPLAY": bed.display, "XDG_RUNTIME_DIR": bed._private_dir("runtime"),
                    "HOME": bed._private_dir("home"), "XDG_CONFIG_HOME": bed._private_dir("config"),
                    "QT_QPA_PLATFORM": "xcb", "NO_AT_BRIDGE": "1"})
