#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <chrono>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {

class TrayHostWatch;

// The icon in the notification area and the window that lives behind it:
// a left click raises onClick, a right press opens the menu (also where the
// host sends only a context request), minimising the window hides it.
//
// The icon itself is made only once a tray host is there: the toolkit
// decides once per process, when it makes its first tray icon, whether it
// talks to a status notifier host or to an X tray, so asking before a host
// exists would keep the icon out of a panel that comes later.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QWidget* window);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    void setMenu(QMenu* menu);
    void setToolTip(const QString& text);
    // Puts the icon into the notification area or takes it out.
    void setIconVisible(bool visible);

    // Makes the icon now where a tray host is ready; otherwise looks for one
    // often until `bound` and then waits to hear of one (TrayHostWatch).
    // When none has come within `bound`, onNoHostInTime runs once; a host
    // found at any time later makes the icon and runs onHostFound.
    void attachWhenHostReady(std::chrono::milliseconds bound);
    bool iconMade() const { return icon_ != nullptr; }

    bool hideOnMinimize = true;
    std::function<void()> onClick;
    std::function<void()> onNoHostInTime;
    std::function<void()> onHostFound;
    // The host opens the menu on a primary click and never reports the
    // click: the window needs an entry of its own in the menu there.
    std::function<void()> onMenuOnPrimaryClick;
    // The host asked for the menu but draws none, and the program may not
    // put a menu of its own at the pointer (a Wayland client places none).
    std::function<void()> onMenuWithoutPlace;

    // Restores, shows and activates the window where it was.
    void showWindow();
    // Hides the window; the icon stays.
    void hideWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookForHost();
    void makeIcon();
    void onActivated(int reason);
    void lookHowTheHostOpensTheMenu();
    void popUpMenuAtPointer();

    QWidget* window_;
    QSystemTrayIcon* icon_ = nullptr;
    bool statusNotifierItem_ = false;
    // What the icon is to be, kept until it is made.
    QIcon picture_;
    QMenu* menu_ = nullptr;
    QString toolTip_;
    bool visible_ = false;

    QTimer* hostLook_;
    TrayHostWatch* hostWatch_ = nullptr;
    std::chrono::steady_clock::time_point lookUntil_;
    bool noHostReported_ = false;
    QTimer* menuStyleLook_;
    int menuStyleLooksLeft_ = 0;
};

}  // namespace platform
