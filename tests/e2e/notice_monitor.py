"""The desktop notices the program posts, read off a private session bus with
dbus-monitor: each Notify call's texts and picture, with the id the
notification server gave it."""
import re
import subprocess

NOTIFY = re.compile(r"serial=(\d+) path=/org/freedesktop/Notifications; "
                    r"interface=org.freedesktop.Notifications; member=Notify\n(.*?)"
                    r"(?=\n(?:method call|method return|signal|error) |\nend$)", re.S)
IMAGE = re.compile(r'string "image-data"\s+variant\s+struct {\s+int32 (\d+)\s+int32 (\d+)\s+'
                   r'int32 (\d+)\s+boolean (\w+)\s+int32 8\s+int32 4\s+array of bytes \[(.*?)\]', re.S)


class NoticeMonitor:
    def __init__(self, bed):
        self.bed = bed
        self.log = f"{bed.tmp}/notices.txt"
        out = open(self.log, "w")
        self.proc = bed._spawn(["dbus-monitor", "--session",
                                "interface='org.freedesktop.Notifications'", "type='method_return'"],
                               stdout_file=out)

    def notices(self):
        """[{summary, body, image: (w, h, rgba bytes) or None, id}] of the Notify calls so far."""
        with open(self.log) as f:
            text = f.read() + "\nend"
        found = []
        for serial, args in NOTIFY.findall(text):
            strings = re.findall(r'^   string "(.*?)"$', args, re.M | re.S)
            image = IMAGE.search(args)
            reply = re.search(rf"reply_serial={serial}\n\s+uint32 (\d+)", text)
            found.append({
                "summary": strings[2] if len(strings) > 2 else None,
                "body": strings[3] if len(strings) > 3 else None,
                "image": (int(image.group(1)), int(image.group(2)),
                          bytes.fromhex("".join(image.group(5).split()))) if image else None,
                "id": int(reply.group(1)) if reply else None,
            })
        return found

    def invoke_default(self, notice_id):
        """The server's ActionInvoked for the notice's default action, as a click on it sends."""
        return self.bed.busctl("emit", "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications", "ActionInvoked", "us",
                               str(notice_id), "default") is not None
