"""Real input and screenshots on the GNOME Shell bed, over one session-bus
connection kept for the bed's life: Mutter's remote-desktop session ends with
the connection that made it, and the shell takes screenshots only for a
connection that owns an allowed name. Run with the system's Python (Gio).

Reads one command a line on standard input and answers "ok" or "error ...":
  move X Y          the pointer to X, Y (pushed to the corner first, then moved by differences)
  button B          press and release evdev button B (272 left, 273 right)
  key SYM [SYM...]  press the keysyms in order, then release them in reverse
  shot PATH         a PNG of the whole screen
"""
import sys
import time

from gi.repository import Gio, GLib

RD = ("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
SESSION_IFACE = "org.gnome.Mutter.RemoteDesktop.Session"


def call(bus, name, path, iface, method, args=None, reply=None):
    return bus.call_sync(name, path, iface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
         "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)), "(u)")
    session = call(bus, *RD, "org.gnome.Mutter.RemoteDesktop", "CreateSession", None,
                   "(o)").unpack()[0]
    call(bus, RD[0], session, SESSION_IFACE, "Start")
    pointer = None

    def motion(dx, dy):
        call(bus, RD[0], session, SESSION_IFACE, "NotifyPointerMotionRelative",
             GLib.Variant("(dd)", (float(dx), float(dy))))

    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "move":
                x, y = int(words[1]), int(words[2])
                if pointer is None:
                    for _ in range(4):
                        motion(-2000, -2000)
                    pointer = (0, 0)
                motion(x - pointer[0], y - pointer[1])
                pointer = (x, y)
            elif words[0] == "button":
                for down in (True, False):
                    call(bus, RD[0], session, SESSION_IFACE, "NotifyPointerButton",
                         GLib.Variant("(ib)", (int(words[1]), down)))
                    time.sleep(0.05)  # a press the shell sees as held
            elif words[0] == "key":
                syms = [int(w) for w in words[1:]]
                for sym in syms:
                    call(bus, RD[0], session, SESSION_IFACE, "NotifyKeyboardKeysym",
                         GLib.Variant("(ub)", (sym, True)))
                for sym in reversed(syms):
                    call(bus, RD[0], session, SESSION_IFACE, "NotifyKeyboardKeysym",
                         GLib.Variant("(ub)", (sym, False)))
            elif words[0] == "shot":
                ok = call(bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot",
                          GLib.Variant("(bbs)", (False, False, words[1])), "(bs)").unpack()[0]
                if not ok:
                    raise RuntimeError("the shell took no screenshot")
            else:
                raise ValueError(words[0])
            print("ok", flush=True)
        except Exception as e:  # the bed reads the reason
            print("error", str(e).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
