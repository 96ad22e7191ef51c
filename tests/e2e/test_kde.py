"""The program on KDE Plasma 5.27 on X11: kwin_x11, kded5 and plasmashell on
Xvfb under a session bus. Plasma's tray hosts the icon as a status notifier
item, even when the program starts before plasmashell (the cases of
panel_cases.py)."""
from desktops import KdeBed
from panel_cases import PanelCases
from program_case import ProgramCase, main


class KdeTest(PanelCases, ProgramCase):
    keeps_notices = True
    bed_type = KdeBed


if __name__ == "__main__":
    main()
