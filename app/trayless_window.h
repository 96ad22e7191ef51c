#pragma once

#include <QObject>

class QMenu;
class QShortcut;
class QToolButton;
class QWidget;

namespace platform {
class TrayIcon;
}

namespace app {

// The main window where no tray host came: an ordinary window of the task
// bar and the overview, which minimises instead of hiding, with the tray
// menu's entries behind a button of its own, the bar's context menu and F10.
// A tray host that comes later takes the window back to the tray's rules.
class TraylessWindow : public QObject {
    Q_OBJECT
public:
    // All must outlive this; the button goes into `buttonBar`.
    TraylessWindow(QWidget* window, QWidget* buttonBar, QMenu* menu, platform::TrayIcon& tray);

    void enter();
    void leave();
    bool active() const { return active_; }

    QToolButton* menuButton() const { return menuButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QWidget* buttonBar_;
    QMenu* menu_;
    platform::TrayIcon& tray_;
    QToolButton* menuButton_;
    QShortcut* menuKey_;
    bool active_ = false;
};

}  // namespace app
