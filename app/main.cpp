#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/fetch/fetcher.h"
#include "platform/instance/single_instance_guard.h"
#include "platform/shell/end_signals.h"
#include "settings/settings_window.h"
#include "views/message_list_window.h"

int main(int argc, char** argv) {
    // The end of the session may come at any moment, start-up included.
    platform::EndSignals::catchEarly();
    // A file-size limit must turn an oversized write into a write error the
    // settings file routine reports, not into the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);

    app::Application application(argc, argv);
    // The end of the session (or a terminal's signal) ends the program the
    // way "Exit" does, but without asking the main window.
    platform::EndSignals endSignals;
    QObject::connect(&endSignals, &platform::EndSignals::endRequested, &application,
                     [&application] { application.requestEnd(); });

    // The three windows, in this order, each kept until the end. Creating
    // the settings dialog loads the settings and hands them to the poller.
    auto* main = new Tmainwindow;
    // Also ends a copy whose guard had nowhere to keep its lock, once its box is dismissed.
    if (main->XJustOne1->anotherCopyRuns()) application.requestEnd();
    auto* list = new Tmessagelist;
    auto* settings =
        new Tsettingswindow(main->applicationDirectory(), *main->HTTPGet1, *main->Timer1);
    application.runStep([settings] { settings->FormCreate(); });

    // A second copy, or a signal during start-up, ends here.
    if (!application.endRequested()) application.exec();

    // Released in the reverse order of their creation; the tray icon goes with the main window.
    delete settings;
    delete list;
    delete main;

    // A transfer still under way was abandoned with the main window. Its
    // thread may sit inside the network library, whose exit-time clean-up
    // must not run under it: leave without running exit handlers. Nothing
    // is pending: the settings file is written and synced by each save.
    if (platform::Fetcher::transferThreadsAlive() > 0) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
