"""The program as a native Wayland client on headless sway without XWayland.
swaybar draws no menu and a Wayland client places no popup at a pointer, so
on the bar's right (ContextMenu) or middle click (SecondaryActivate) the
program shows the menu's entries in a small window of its own, which sway
floats; each of the four entries is reached from it by keys."""
import os
import shutil

from about_opener import AboutOpener
from bed import wait_for
from desktops import UNPRIVILEGED, SwayBed
from program_case import BINARY, MAIN_TITLE, ProgramCase, main

MENU_TITLE = "veltrask"  # the application title, from the program file's name
NATIVE = {"QT_QPA_PLATFORM": "wayland"}


class NativeSwayBed(SwayBed):
    xwayland = False


class NativeSwayTest(ProgramCase):
    bed_type = NativeSwayBed
    with_source = True

    def window(self, title):
        """(shell, rect) of the window sway shows with this title."""
        for name, _, shell, rect in self.bed.windows():
            if name == title:
                return shell, rect
        return None

    def open_menu(self, item, method="ContextMenu"):
        self.assertTrue(self.bed.item_call(item, method, 1270, 790))
        found = wait_for(lambda: self.window(MENU_TITLE), timeout=10)
        self.assertIsNotNone(found, f"{method} showed no menu")
        return found

    def keys_close_menu(self, *keys):
        """Types the keys until the menu has closed: a virtual keyboard's keys
        may come before the program has taken it, and then none arrive."""
        def typed():
            self.assertTrue(self.bed.type_keys(*keys))
            return wait_for(lambda: self.window(MENU_TITLE) is None, timeout=2)
        return wait_for(typed, timeout=20, step=0)

    def choose(self, item, index):
        self.open_menu(item)
        self.assertTrue(self.keys_close_menu(*["Down"] * index, "Return"),
                        "choosing an entry left the menu open")

    def test_each_entry_is_reached_from_the_icon(self):
        self.assertNotIn("DISPLAY", self.bed.env)
        self.source.set_body("_____\r\nfirst block\r\n")
        exe, ini = self.install(f"[General]\r\ndataurl={self.source.url()}\r\nrefresh=60\r\n")
        os.chown(ini, *UNPRIVILEGED)  # the program runs as that user
        # The page "About" opens, beside the program as a portable copy has it.
        shutil.copy(os.path.join(os.path.dirname(BINARY), "about.html"), os.path.dirname(exe))
        opener = AboutOpener(self.bed)
        os.chmod(os.path.dirname(opener.seen), 0o777)
        self.bed.start_bar()
        p = self.bed.launch(exe, {**NATIVE, **opener.env})
        self.running.append(p)
        item = self.bed.item_of(p.pid)
        self.assertIsNotNone(item, "the icon never reached swaybar")

        # The middle click shows it too; Escape closes it with nothing chosen.
        shell, rect = self.open_menu(item, "SecondaryActivate")
        self.assertEqual(shell, "xdg_shell")
        self.bed.grim(os.path.join(self.bed.tmp, "sway-native-menu.png"))
        self.assertTrue(self.keys_close_menu("Escape"), "Escape left the menu open")

        self.choose(item, 0)
        self.assertIsNotNone(wait_for(lambda: self.window("Messages list"), timeout=10),
                             "\"Messages list\" opened nothing")
        self.bed.swaymsg('[title="Messages list"]', "kill")
        self.assertTrue(wait_for(lambda: self.window("Messages list") is None, timeout=10))

        self.choose(item, 1)
        self.assertIsNotNone(wait_for(lambda: self.window("Ρυθμίσεις"), timeout=10),
                             "\"Settings\" opened nothing")
        self.bed.swaymsg('[title="Ρυθμίσεις"]', "kill")
        self.assertTrue(wait_for(lambda: self.window("Ρυθμίσεις") is None, timeout=10))

        self.choose(item, 2)
        opened = opener.opened()
        self.assertEqual(len(opened), 1, f"\"About\" opened {opened}")
        self.assertTrue(opened[0].endswith("about.html"), opened)

        self.assertIsNone(self.window(MAIN_TITLE))
        self.choose(item, 3)
        self.assertEqual(p.wait(timeout=10), 0)


if __name__ == "__main__":
    main()
