#pragma once

#include <QIcon>
#include <QPixmap>

namespace app {

// The pictures are drawn by the program itself, so no image files travel with it.
QIcon trayIconPicture();   // white exclamation mark on a blue triangle, 32 x 32
QIcon mainIconPicture();   // the program's icon for the title bar and task bar
QPixmap printerPicture();  // 17 x 17 printer on the print button

}  // namespace app
