"""What a screen reader gets of a program over AT-SPI, printed as JSON.

Run with the system's Python (python3-pyatspi is a Debian package):
    atspi_reader.py tree APP       the accessible tree of application APP (each
                                   object's place on the screen, each text with
                                   its caret and the caret's line)
    atspi_reader.py events         one line per text, focus and caret event,
                                   until ended
"""
import json
import sys

import pyatspi

# Texts longer than this are not read whole: a history of megabytes would
# take the bus minutes. Their length, the caret and its line are read.
WHOLE_TEXT_UP_TO = 1 << 20


def describe(acc, depth):
    item = {"depth": depth, "role": acc.getRoleName(), "name": acc.name or "",
            "description": acc.description or ""}
    states = acc.getState()
    item["focusable"] = states.contains(pyatspi.STATE_FOCUSABLE)
    item["focused"] = states.contains(pyatspi.STATE_FOCUSED)
    item["showing"] = states.contains(pyatspi.STATE_SHOWING)
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        item["extents"] = [box.x, box.y, box.width, box.height]
    except Exception:  # the application itself has no place
        pass
    try:
        text = acc.queryText()
    except NotImplementedError:
        return item
    item["characters"] = text.characterCount
    if text.characterCount <= WHOLE_TEXT_UP_TO:
        item["text"] = text.getText(0, -1)
    item["caret"] = text.caretOffset
    try:
        item["caret_line"] = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    except Exception:  # a text that gives no lines still gives the rest
        pass
    return item


def walk(acc, depth, out):
    try:
        out.append(describe(acc, depth))
        children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:  # an object gone while read
        return out
    for child in children:
        if child is not None:
            walk(child, depth + 1, out)
    return out


def tree(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == app_name:
            return walk(app, 0, [])
    return []


def events():
    def heard(event):
        item = {"type": event.type, "role": "", "name": "", "detail1": event.detail1}
        try:
            item["role"] = event.source.getRoleName()
            item["name"] = event.source.name or ""
        except Exception:
            pass
        if isinstance(event.any_data, str):
            item["data"] = event.any_data
        print(json.dumps(item), flush=True)

    for kind in ("object:text-changed:insert", "object:text-caret-moved", "focus:",
                 "object:state-changed:focused"):
        pyatspi.Registry.registerEventListener(heard, kind)
    print(json.dumps({"type": "listening"}), flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        print(json.dumps(tree(sys.argv[2])))
    else:
        events()
