#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QPointer>
#include <QTimer>

#include "app/application.h"
#include "app/error_text.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "app/tray_status.h"
#include "notify/notifier.h"
#include "notify/web_source.h"
#include "platform/fetch/fetcher.h"
#include "platform/files/settings_folder.h"
#include "platform/instance/single_instance_guard.h"
#include "platform/memory/large_buffers.h"
#include "platform/session/display_loss.h"
#include "platform/password/no_core_files.h"
#include "platform/session/display_server.h"
#include "platform/session/end_signals.h"
#include "platform/session/session_bus.h"
#include "platform/window/focus_frame_style.h"
#include "settings/settings_dialog.h"
#include "util/handler_guard.h"
#include "views/message_list_window.h"

int main(int argc, char** argv) {
    // Before anything reads the password.
    platform::keepMemoryOutOfCoreFiles();
    if (!platform::graphicalSessionAvailable()) {
        std::fprintf(stderr, "%s\n", app::kNoGraphicalSessionText);
        return 1;
    }
    // The end of the session may come at any moment, start-up included.
    platform::EndSignals::catchEarly();
    platform::returnLargeBuffersToTheSystem();
    platform::keepFromStartingASessionBus();
    platform::preferXWayland();
    // A file-size limit must turn an oversized write into a write error the
    // settings file routine reports, not into the end of the program.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    app::Application application(argc, argv);
    // Focus frames that stand out under any theme, before the first window.
    platform::useFocusFrames();
    // The installed desktop entry's name: the Wayland app id and the tray item's id.
    application.setDesktopFileName("veltrask");
    // Windows without an icon of their own show the program's.
    application.setWindowIcon(app::mainIconPicture());
    // The end of the session (or a terminal's signal) ends the program the
    // way "Exit" does, but without asking the main window.
    platform::EndSignals endSignals;
    QObject::connect(&endSignals, &platform::EndSignals::endRequested, &application,
                     util::guarded([&application] { application.requestEnd(); }));
    // So does the display's going away, at once: an open settings dialog keeps its edits.
    QPointer<settings::SettingsDialog> settingsDialog;
    platform::DisplayLossWatch displayLoss([&application, &settingsDialog] {
        application.requestEnd();
        if (settingsDialog && settingsDialog->isVisible()) settingsDialog->saveFieldsAndApply();
    });

    // The three windows, in this order, and the notifier, each kept until
    // the end. Loading the settings hands the notifier its address and period.
    auto* mainWindow = new app::MainWindow;
    // Also ends a copy whose guard had nowhere to keep its lock, once its box is dismissed.
    if (mainWindow->instanceGuard().anotherCopyRuns()) application.requestEnd();
    auto* messageList = new views::MessageListWindow;
    auto* notifier = new notify::Notifier(*mainWindow, std::make_unique<notify::WebSource>());
    settingsDialog = new settings::SettingsDialog(
        platform::settingsFolder(mainWindow->applicationDirectory()), *notifier);
    mainWindow->setOtherWindows(*messageList, *settingsDialog);
    // The tray icon's picture and tooltip tell how the data source stands.
    auto* trayStatus = new app::TrayStatus(notifier->sourceState(), mainWindow->trayIcon());
    trayStatus->onNoticeClicked = [mainWindow] { mainWindow->showFromTray(); };
    mainWindow->onShownByUser = [notifier] { notifier->sourceState().messagesSeen(); };
    // A second copy ends without touching the settings file: it writes nothing.
    if (!application.endRequested()) {
        application.runStep([settingsDialog] { settingsDialog->loadSettings(); });
    }

    // Once the first events are handled, start-up's leftovers go back to the system.
    QTimer::singleShot(0, &application, [] { platform::returnFreePagesToTheSystem(); });
    // A second copy, or a signal during start-up, ends here.
    if (!application.endRequested()) application.exec();

    // Released in the reverse order of their creation; the tray icon goes with the main window.
    delete settingsDialog;
    delete trayStatus;
    delete notifier;
    delete messageList;
    delete mainWindow;

    // A transfer still under way was abandoned with the notifier. Its
    // thread may sit inside the network library, whose exit-time clean-up
    // must not run under it: leave without running exit handlers. Nothing
    // is pending: the settings file is written and synced by each save.
    if (platform::Fetcher::transferThreadsAlive() > 0) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
