"""The program on MATE: mate-panel on openbox on Xvfb under a session bus.
The panel's notification area hosts the icon as a status notifier item, even
when the program starts before the panel (the cases of panel_cases.py)."""
from desktops import MateBed
from panel_cases import PanelCases
from program_case import ProgramCase, main


class MateTest(PanelCases, ProgramCase):
    bed_type = MateBed


if __name__ == "__main__":
    main()
