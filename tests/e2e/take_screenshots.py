"""Takes a picture of every window of the program on the desktop test bed,
at 96 dpi and at 192 dpi (a scale of 2): the main window after an alert, the
tray menu, the message list, the settings dialog, the error box, and the tray
icon with its tooltip after an alert, while the data source fails and with no
data source set; the main window and the message list also with their find
bars open, and the main window with the keyboard's focus on its print button
and on its text box. The 96 dpi pictures of the main window and the menu are
the README's. With --theme, the
program runs under the light, the dark or the high-contrast GTK theme, and with
--font-size under a desktop font of that many points; the file names say which.
Usage: take_screenshots.py <program> <output folder> [file with the data source's text]
       [--theme light|dark|high-contrast] [--font-size POINTS]"""
import argparse
import os
import time

from bed import Bed, DataSource, wait_for
from contrast import ALL_GTK_THEMES, pixels, set_desktop_font

MAIN_TITLE = "Veltrask - Morvane systems"
SCREEN_W, SCREEN_H = 1280, 1024


class Shooter:
    def __init__(self, bed, out, suffix):
        self.bed, self.out, self.suffix = bed, out, suffix

    def window(self, wid, name):
        """The window with its frame."""
        time.sleep(0.7)  # let the window manager draw the frame
        g = self.bed.geometry(wid)
        left, right, top, bottom = self.bed.frame_extents(wid)
        self.bed.screenshot(self.path(name),
                            crop=f"{g['w'] + left + right}x{g['h'] + top + bottom}"
                                 f"+{g['x'] - left}+{g['y'] - top}")

    def region(self, x0, y0, name):
        time.sleep(0.3)
        self.bed.screenshot(self.path(name), crop=f"{SCREEN_W - x0}x{SCREEN_H - y0}+{x0}+{y0}")

    def path(self, name):
        return os.path.join(self.out, f"{name}{self.suffix}.png")


def find_icon(bed):
    # At a scale of 2 the tray gives the icon a wider slot.
    return bed.tray_icon("veltrask", largest=64)


def open_menu(bed, icon):
    # The icon's window may be made anew once the tray has sized it.
    return bed.open_tray_menu(find_icon(bed) or icon)


def hover(bed, icon):
    """Rests the pointer on the icon until its tooltip is up."""
    g = bed.geometry(find_icon(bed) or icon)
    bed._run(["xdotool", "mousemove", "--sync", "0", "0"])
    time.sleep(1)
    for dx in (0, 1):
        bed._run(["xdotool", "mousemove", "--sync", str(g["x"] + g["w"] // 2 + dx),
                  str(g["y"] + g["h"] // 2)])
    time.sleep(1.5)


FAILING_RED = (140, 0, 0)


def shows_failing(bed, icon):
    g = bed.geometry(find_icon(bed) or icon)
    shot = os.path.join(bed.tmp, "icon.png")
    bed.screenshot(shot, crop=f"{g['w']}x{g['h']}+{g['x']}+{g['y']}")
    return FAILING_RED in pixels(shot).values()


def choose(bed, icon, entry):
    if open_menu(bed, icon) is None:
        raise RuntimeError("the tray menu did not open")
    for _ in range(entry):
        bed.key_active("Down")
    bed.key_active("Return")


def close(bed, wid):
    bed.activate(wid)
    bed.key_active("alt+F4")
    wait_for(lambda: not bed.geometry(wid)["mapped"], timeout=5)


def find_in(bed, wid, text):
    """Opens the window's find bar and types text into it."""
    bed.activate(wid)
    bed.key_active("ctrl+f")
    bed.type_active(text)


BODY = ("_____\r\nServer maintenance tonight at 22:00.\r\n"
        "_____\r\nNew order #1042 from Thessaloniki:\r\n"
        "3 boxes, delivery on Friday.\r\n")


def shoot_all(binary, out, scale, body=BODY, theme=None, font_size=None):
    bed = Bed().start()
    source = DataSource()
    suffix = ((f"-{theme}" if theme else "") + (f"-{font_size}pt" if font_size else "")
              + ("" if scale == 1 else f"-{96 * scale}dpi"))
    shots = Shooter(bed, out, suffix)
    env = {"QT_SCALE_FACTOR": str(scale)}
    if theme or font_size:
        env.update(QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME=ALL_GTK_THEMES[theme or "light"])
    if font_size:
        set_desktop_font(bed.env["XDG_CONFIG_HOME"], font_size)
    try:
        source.set_body(body)
        exe = bed.install_program(binary)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w", newline="") as f:
            f.write(f"[General]\r\ndataurl={source.url()}\r\nrefresh=2\r\n")
        p = bed.launch(exe, env)
        icon = find_icon(bed)
        wid = wait_for(lambda: bed.window_by_title(MAIN_TITLE), timeout=10)
        shots.window(wid, "main-window")
        find_in(bed, wid, "order")
        shots.window(wid, "main-window-find")
        bed.key_active("Escape")  # the find bar closes, the window stays
        # Tab: the print button shows the keyboard's focus frame, and a
        # second Tab the text box.
        bed.key_active("Tab")
        shots.window(wid, "main-window-tab")
        bed.key_active("Tab")
        shots.window(wid, "main-window-tab-text")
        # The bottom right corner: the tray and the tooltip above it. The
        # alert's message is not yet seen until the list is opened below.
        # Its size grows with the scale: at 192 dpi a tooltip is twice as wide.
        corner = (max(0, SCREEN_W - 760 * scale), max(0, SCREEN_H - 140 * scale))
        hover(bed, icon)
        shots.region(*corner, "tray-unseen")

        menu = open_menu(bed, icon)
        if menu is None:
            raise RuntimeError("the tray menu did not open")
        m = bed.geometry(menu)
        shots.region(max(0, m["x"] - 10), max(0, m["y"] - 10), "tray-menu")
        bed.key_active("Escape")

        choose(bed, icon, 1)  # "Messages list"
        lst = wait_for(lambda: bed.window_by_title("Messages list"), timeout=5)
        shots.window(lst, "message-list")
        find_in(bed, lst, "order")
        shots.window(lst, "message-list-find")
        bed.key_active("Escape")
        choose(bed, icon, 1)  # asked for again while open: the error box
        box = wait_for(lambda: bed.window_by_title("Veltrask"), timeout=5)
        shots.window(box, "error-box")
        close(bed, box)
        close(bed, lst)

        choose(bed, icon, 2)  # "Settings"
        dialog = wait_for(lambda: bed.window_by_title("Ρυθμίσεις"), timeout=5)
        shots.window(dialog, "settings-dialog")
        close(bed, dialog)

        hover(bed, icon)
        shots.region(*corner, "tray-tooltip")
        source.set_mode("reset")
        if not wait_for(lambda: shows_failing(bed, icon), timeout=40, step=0.5):
            raise RuntimeError("the icon never showed the source failing")
        hover(bed, icon)
        shots.region(*corner, "tray-failing")

        p.terminate()
        p.wait(timeout=10)

        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w", newline="") as f:
            f.write("[General]\r\nrefresh=2\r\n")
        p = bed.launch(exe, env)
        icon = find_icon(bed)
        hover(bed, icon)
        shots.region(*corner, "tray-not-polling")
        p.terminate()
        p.wait(timeout=10)
    finally:
        source.stop()
        bed.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("out")
    parser.add_argument("body_file", nargs="?")
    parser.add_argument("--theme", choices=sorted(ALL_GTK_THEMES))
    parser.add_argument("--font-size", type=int)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    body = BODY
    if args.body_file:
        with open(args.body_file, encoding="utf-8") as f:
            body = f.read().replace("\r\n", "\n").replace("\n", "\r\n")
    for scale in (1, 2):
        shoot_all(args.binary, args.out, scale, body, args.theme, args.font_size)


if __name__ == "__main__":
    main()
