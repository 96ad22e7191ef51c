#pragma once

namespace app {

// Tells screen readers what the program's own windows are: the main window
// and the message list are frames, the settings dialog a dialog. Being
// plain widgets, the toolkit would call them mere panes and a screen reader
// would not announce them as windows.
void installWindowRoles();

}  // namespace app
