#pragma once

#include <QWidget>
#include <string>

#include "notify/change_detector.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace platform {
class PollTimer;
class TrayIcon;
class Fetcher;
class SingleInstanceGuard;
}  // namespace platform

// The main window: hidden behind the tray icon, shown on a click or an
// alert. It owns the poll timer, the tray icon with its menu and the
// single-instance guard.
class Tmainwindow : public QWidget {
    Q_OBJECT
public:
    Tmainwindow();
    ~Tmainwindow() override;

    // Controls
    QWidget* Panel1;
    QToolButton* Button7;
    QPlainTextEdit* Memo1;

    // Components
    platform::PollTimer* Timer1;
    platform::Fetcher* HTTPGet1;
    platform::TrayIcon* CoolTrayIcon1;
    QMenu* PopupMenu1;
    QAction* N3;  // "Messages list"
    QAction* N4;  // "Settings"
    QAction* N2;  // "About"
    QAction* N1;  // "Exit"
    platform::SingleInstanceGuard* XJustOne1;

    const std::string& applicationDirectory() const { return applicationDirectory_; }
    bool exitFlag() const { return exitFlag_; }

    // Handlers
    void FormCreate();
    void CoolTrayIcon1Click();
    void Timer1Timer();
    void HTTPGet1DoneString(platform::Fetcher* Sender, const std::string& Result);
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void Button7Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTrayMenu();

    void setMemoBackground(const QColor& colour);

    std::string applicationDirectory_;
    bool exitFlag_ = false;
    notify::ChangeDetector changes_;
};

// One global reference per window, set when it is created.
extern Tmainwindow* mainwindow;
