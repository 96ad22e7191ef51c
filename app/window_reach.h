#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QWidget;

namespace platform {
class TrayIcon;
}

namespace app {

class MenuWindow;
class TraylessWindow;

// Keeps the main window and the tray menu's entries within the user's reach
// whatever the tray host does: an entry for the window where the host's
// primary click opens the menu, a menu window of the program's own where
// the host asks for a menu it does not draw, and an ordinary window of the
// task bar where no host came at all.
class WindowReach : public QObject {
    Q_OBJECT
public:
    // All must outlive this; `showWindow` shows the main window as a click does.
    WindowReach(QWidget* window, QWidget* buttonBar, QMenu* menu, platform::TrayIcon& tray,
                std::function<void()> showWindow);
    ~WindowReach() override;

    TraylessWindow& trayless() const { return *trayless_; }

    // The window is closed other than by "Exit": behind the icon, or
    // minimised where there is no tray to find it by.
    void closeWithoutExit();
    // Another copy was started: without a tray, the user asks for the window.
    void laterCopyStarted();

private:
    void addShowEntryFirst();
    void openMenuWindow();

    QWidget* window_;
    QMenu* menu_;
    platform::TrayIcon& tray_;
    std::function<void()> showWindow_;
    TraylessWindow* trayless_;
    MenuWindow* menuWindow_ = nullptr;
};

}  // namespace app
