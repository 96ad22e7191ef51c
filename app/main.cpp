#include "app/application.h"
#include "app/main_window.h"
#include "platform/shell/end_signals.h"
#include "settings/settings_window.h"
#include "views/message_list_window.h"

int main(int argc, char** argv) {
    app::Application application(argc, argv);

    // The three windows, in this order, each kept until the end.
    auto* main = new Tmainwindow;
    auto* list = new Tmessagelist;
    auto* settings = new Tsettingswindow;

    // The end of the session (or a terminal's signal) ends the program the
    // way "Exit" does, but without asking the main window.
    platform::EndSignals endSignals;
    QObject::connect(&endSignals, &platform::EndSignals::endRequested, &application,
                     [] { QCoreApplication::exit(0); });

    application.exec();

    // Released in the reverse order of their creation; the tray icon goes with the main window.
    delete settings;
    delete list;
    delete main;
    return 0;
}
