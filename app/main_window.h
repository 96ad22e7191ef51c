#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "notify/alert_view.h"

class QMenu;
class QToolButton;

namespace platform {
class DesktopNotice;
class SingleInstanceGuard;
class TrayIcon;
}  // namespace platform

namespace settings {
class SettingsDialog;
}

namespace views {
class FindBar;
class MessageListWindow;
class TextView;
}  // namespace views

namespace app {

class SpokenAlert;
class WindowReach;

// The main window: hidden behind the tray icon, shown on a click or an
// alert. It owns the tray icon with its menu and the single-instance guard,
// shows what the notifier tells it and hands the user's actions on.
class MainWindow : public QWidget, public notify::AlertView {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The windows its menu opens and its alerts fill, which it owns on the
    // desktop; given before the first event is handled.
    void setOtherWindows(views::MessageListWindow& messageList,
                         settings::SettingsDialog& settingsDialog);

    QWidget* buttonBar() const { return buttonBar_; }
    QToolButton* printButton() const { return printButton_; }
    views::TextView* alertTextBox() const { return alertTextBox_; }
    views::FindBar* findBar() const { return findBar_; }
    QMenu* trayMenu() const { return trayMenu_; }
    SpokenAlert* spokenAlert() const { return spokenAlert_; }
    WindowReach& reach() const { return *reach_; }
    platform::TrayIcon& trayIcon() const { return *trayIcon_; }
    platform::SingleInstanceGuard& instanceGuard() const { return *instanceGuard_; }

    const std::string& applicationDirectory() const { return applicationDirectory_; }
    bool exitChosen() const { return exitChosen_; }

    // Start-up step: checks for another running copy and notes the folder
    // the program runs from.
    void startUp();

    // The user brought up the main window or the message list: what they
    // show has been seen.
    std::function<void()> onShownByUser;

    // Handlers of the user's actions.
    void showFromTray();
    void exitProgram();
    void showAbout();
    void showMessageList();
    void openSettings();
    void print();

    // notify::AlertView
    void clearHighlight() override;
    void beep() override;
    void playSound() override;
    void showListText(std::string response, ListTextConversion convert,
                      std::function<void()> shown) override;
    void visitListTextFromEnd(const TextVisitor& visit) override;
    void showNewestBlocks(const std::vector<ListLines>& blocks) override;
    void highlight() override;
    void showWindow() override;
    void keepAbove() override;
    void centre() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTrayMenu();
    void buildTrayIcon();
    void setAlertColours(const QColor& background, const QColor& text);

    QWidget* buttonBar_;
    QToolButton* printButton_;
    views::TextView* alertTextBox_;
    views::FindBar* findBar_;
    QMenu* trayMenu_;
    platform::TrayIcon* trayIcon_;
    SpokenAlert* spokenAlert_;
    WindowReach* reach_;
    std::unique_ptr<platform::SingleInstanceGuard> instanceGuard_;
    // An alert also posts a desktop notification: always on a Wayland
    // session, elsewhere where the notification server keeps a history.
    platform::DesktopNotice* desktopNotice_ = nullptr;
    bool waylandSession_ = false;
    std::string newestBlockNotice_;  // the notice's body for the block last put on top
    views::MessageListWindow* messageList_ = nullptr;
    settings::SettingsDialog* settingsDialog_ = nullptr;

    std::string applicationDirectory_;
    bool exitChosen_ = false;
};

}  // namespace app
