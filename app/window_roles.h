#pragma once

namespace app {

// Tells screen readers what the program's own windows are: the main window
// and the message list are frames, the settings dialog a dialog. Being
// plain widgets, the toolkit would call them mere panes and a screen reader
// would not announce them as windows. The alert's spoken object
// (app/spoken_alert.h) is a notification, which readers speak as it shows.
// Installed after the application object: the toolkit's own factory, put
// in by that object, would be asked first otherwise.
void installWindowRoles();

}  // namespace app
