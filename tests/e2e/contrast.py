"""WCAG contrast on screenshots: relative luminance, the contrast ratio of
two colours, and the pixels of a picture; the desktop's theme and font."""
import os
import subprocess

# The desktop's GTK theme, light and dark: GTK programs and panels take it
# from GTK_THEME, and the toolkit's GTK platform theme follows it too.
GTK_THEMES = {"light": "Adwaita", "dark": "Adwaita:dark"}
# With the high-contrast one too, which GTK itself has; the toolkit's GTK
# platform theme (Qt 6.4) gives the light palette under it.
ALL_GTK_THEMES = dict(GTK_THEMES, **{"high-contrast": "HighContrast"})


def set_desktop_font(config_home, points):
    """The desktop's font, as a GTK desktop without a settings daemon keeps
    it (in the XDG configuration folder config_home): the toolkit's GTK
    platform theme reads it there."""
    folder = os.path.join(config_home, "gtk-3.0")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as f:
        f.write(f"[Settings]\ngtk-font-name=Sans {points}\n")


def luminance(rgb):
    """WCAG's relative luminance of an 8-bit colour."""
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def pixels(png):
    """{(x, y): (r, g, b)} of a picture."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True,
                          timeout=20, check=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                         timeout=20, check=True).stdout
    return {(i % w, i // w): tuple(raw[3 * i:3 * i + 3]) for i in range(w * h)}


def commonest(colours):
    counts = {}
    for c in colours:
        counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get)


def edge_contrast(picture, background, reach):
    """How well a shape drawn on a plain background stands out from it: the
    weakest, over the shape's border pixels, of the best contrast with the
    background within reach pixels inside the shape. The shape is every
    pixel that differs visibly from the background. Returns that figure and
    the shape's bounding box (left, top, right, bottom)."""
    shape = {p for p, c in picture.items() if contrast(c, background) >= 1.2}
    if not shape:
        return 1.0, None
    xs, ys = [x for x, _ in shape], [y for _, y in shape]
    weakest = 21.0
    for x, y in shape:
        if all(n in shape for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))):
            continue
        best = max(contrast(picture[(x + dx, y + dy)], background)
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)
                   if dx * dx + dy * dy <= reach * reach and (x + dx, y + dy) in shape)
        weakest = min(weakest, best)
    return weakest, (min(xs), min(ys), max(xs), max(ys))


def focus_frame(unfocused, focused, box, width=2):
    """The focus frame a control shows inside box (left, top, right, bottom),
    from two pictures of the screen (pixels) with and without the focus on
    it: the ring, width pixels wide, along the edge of what changed. Returns
    the weakest contrast of a ring pixel between the two pictures (1 where
    one did not change) and the ring's box; (1.0, None) where nothing did."""
    left, top, right, bottom = box
    changed = [(x, y) for x in range(left, right + 1) for y in range(top, bottom + 1)
               if unfocused[(x, y)] != focused[(x, y)]]
    if not changed:
        return 1.0, None
    x0, x1 = min(x for x, _ in changed), max(x for x, _ in changed)
    y0, y1 = min(y for _, y in changed), max(y for _, y in changed)
    ring = [(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)
            if min(x - x0, x1 - x, y - y0, y1 - y) < width]
    return min(contrast(unfocused[p], focused[p]) for p in ring), (x0, y0, x1, y1)
