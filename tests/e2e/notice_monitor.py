"""The desktop notices the program posts, read off a private session bus with
dbus-monitor: each Notify call's texts and picture, with the id the
notification server gave it, and the actions the server says were invoked."""
import re

from bed import wait_for

NOTIFY = re.compile(r"sender=(\S+) -> destination=\S+ serial=(\d+) path=/org/freedesktop/Notifications; "
                    r"interface=org.freedesktop.Notifications; member=Notify\n(.*?)"
                    r"(?=\n(?:method call|method return|signal|error) |\nend$)", re.S)
IMAGE = re.compile(r'string "image-data"\s+variant\s+struct {\s+int32 (\d+)\s+int32 (\d+)\s+'
                   r'int32 (\d+)\s+boolean (\w+)\s+int32 8\s+int32 4\s+array of bytes \[(.*?)\]', re.S)


class NoticeMonitor:
    def __init__(self, bed):
        self.bed = bed
        self.log = f"{bed.tmp}/notices.txt"
        with open(self.log, "w") as out:
            bed._spawn(["dbus-monitor", "--session", "interface='org.freedesktop.Notifications'",
                        "type='method_return'"], stdout_file=out)
        # Listening once its own name's arrival is written down.
        if not wait_for(lambda: "NameAcquired" in self._text(), timeout=10):
            raise RuntimeError("dbus-monitor did not start")

    def _text(self):
        with open(self.log) as f:
            return f.read()

    def notices(self):
        """[{summary, body, image: (w, h, rgba bytes) or None, id}] of the Notify calls so far."""
        text = self._text() + "\nend"
        found = []
        for sender, serial, args in NOTIFY.findall(text):
            strings = re.findall(r'^   string "(.*?)"$', args, re.M | re.S)
            image = IMAGE.search(args)
            reply = re.search(rf"destination={re.escape(sender)} serial=\d+ reply_serial={serial}\n"
                              r"\s+uint32 (\d+)", text)
            found.append({
                "summary": strings[2] if len(strings) > 2 else None,
                "body": strings[3] if len(strings) > 3 else None,
                "image": (int(image.group(1)), int(image.group(2)),
                          bytes.fromhex("".join(image.group(5).split()))) if image else None,
                "id": int(reply.group(1)) if reply else None,
            })
        return found

    def dismiss(self, notice_id):
        """Closes the notice on the screen, as its close button does."""
        self.bed.busctl("call", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                        "org.freedesktop.Notifications", "CloseNotification", "u", str(notice_id))

    def action_invoked(self, notice_id, action="default"):
        """Whether the server sent ActionInvoked for the notice's action."""
        return re.search(rf"member=ActionInvoked\n\s+uint32 {notice_id}\n\s+string \"{action}\"",
                         self._text()) is not None
