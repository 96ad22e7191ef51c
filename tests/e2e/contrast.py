"""WCAG contrast on screenshots: relative luminance, the contrast ratio of
two colours, and the pixels of a picture."""
import subprocess

# The desktop's GTK theme, light and dark: GTK programs and panels take it
# from GTK_THEME, and the toolkit's GTK platform theme follows it too.
GTK_THEMES = {"light": "Adwaita", "dark": "Adwaita:dark"}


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
