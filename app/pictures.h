#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace app {

// The pictures are drawn by the program itself, so no image files travel with it.
// The sizes the program's icon is drawn at, for the tray and the icon theme.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The sizes the Windows program file carries its main icon in, for Explorer,
// the Start menu and the list of installed programs.
inline constexpr int kProgramFileIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon trayIconPicture();   // white exclamation mark on a white-edged blue triangle, 16 to 256 px

// The tray icon as it tells how the data source stands: the usual picture,
// a white cross on red while the source fails, white pause bars on grey
// while nothing is polled; with an amber dot at the top right while a
// message is not yet seen.
enum class TrayLook { Normal, Failing, NotPolling };
QIcon trayIconPicture(TrayLook look, bool unseenMark);
QIcon mainIconPicture();   // the program's icon for the title bar and task bar
QIcon printerPicture();    // 17 x 17 printer on the print button

// The tray icon's picture for the installed icon theme: one size, and the
// same shapes as a scalable (SVG) file. Neither needs a display.
QImage programIconImage(int size);
QString programIconSvg();
// The main icon's picture at one size, for the Windows program file. No display needed.
QImage mainIconImage(int size);

}  // namespace app
