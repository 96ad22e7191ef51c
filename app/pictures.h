#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace app {

// The pictures are drawn by the program itself, so no image files travel with it.
// The sizes the program's icon is drawn at, for the tray and the icon theme.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QIcon trayIconPicture();   // white exclamation mark on a white-edged blue triangle, 16 to 256 px
QIcon mainIconPicture();   // the program's icon for the title bar and task bar
QIcon printerPicture();    // 17 x 17 printer on the print button

// The tray icon's picture for the installed icon theme: one size, and the
// same shapes as a scalable (SVG) file. Neither needs a display.
QImage programIconImage(int size);
QString programIconSvg();

}  // namespace app
