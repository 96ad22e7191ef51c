#pragma once

#include <string>

class QWidget;

namespace app {

// The application's error box: the message as plain text (with the full stop
// rule applied), the application title as caption, an error icon and OK.
// It leaves `keepClearOf` (the main window, where the newest block shows)
// uncovered while that window is up, also when it comes up or moves while
// the box is open. Modal as the program's other windows are: the tray menu
// goes on working meanwhile.
void showErrorBox(const std::string& caption, const std::string& message,
                  QWidget* keepClearOf = nullptr);

}  // namespace app
