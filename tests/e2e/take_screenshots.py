"""Takes the README's pictures on the desktop test bed: the main window after
an alert, and the tray menu. Usage: take_screenshots.py <program> <output folder>"""
import os
import sys
import time

from bed import Bed, DataSource, wait_for


def main(binary, out):
    os.makedirs(out, exist_ok=True)
    bed = Bed().start()
    source = DataSource()
    try:
        source.set_body("_____\r\nServer maintenance tonight at 22:00.\r\n"
                        "_____\r\nNew order #1042 from Thessaloniki:\r\n"
                        "3 boxes, delivery on Friday.\r\n")
        exe = bed.install_program(binary)
        with open(os.path.join(os.path.dirname(exe), "settings.ini"), "w", newline="") as f:
            f.write(f"[General]\r\ndataurl={source.url()}\r\nrefresh=2\r\n")
        p = bed.launch(exe)
        icon = bed.tray_icon("veltrask")
        wid = wait_for(lambda: bed.window_by_title("Veltrask - Morvane systems"), timeout=10)
        time.sleep(0.7)
        g = bed.geometry(wid)
        left, right, top, bottom = bed.frame_extents(wid)
        bed.screenshot(os.path.join(out, "main-window.png"),
                       crop=f"{g['w'] + left + right}x{g['h'] + top + bottom}"
                            f"+{g['x'] - left}+{g['y'] - top}")
        time.sleep(1.0)
        bed.click(icon, button=3)
        menu = wait_for(lambda: bed.popup_menu("veltrask"), timeout=5)
        m = bed.geometry(menu)
        time.sleep(0.3)
        x0, y0 = m["x"] - 10, m["y"] - 10
        bed.screenshot(os.path.join(out, "tray-menu.png"),
                       crop=f"{1280 - x0}x{1024 - y0}+{x0}+{y0}")
        bed.key_active("Escape")
        p.terminate()
        p.wait(timeout=10)
    finally:
        source.stop()
        bed.stop()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
