#pragma once

#include <string>

class QWidget;

namespace app {

// The application's error box: the message as plain text (with the full stop
// rule applied), the application title as caption, an error icon and OK.
void showErrorBox(const std::string& caption, const std::string& message);

}  // namespace app
