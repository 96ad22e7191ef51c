#pragma once

#include <QIcon>
#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace platform {

// The icon in the notification area and the main window that lives behind
// it: a left click raises OnClick, a right press opens the popup menu,
// minimising the main window hides it.
class TCoolTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TCoolTrayIcon(QWidget* mainWindow);
    ~TCoolTrayIcon() override;

    void setIcon(const QIcon& icon);
    void setPopupMenu(QMenu* menu);
    // Puts the icon into the notification area or takes it out.
    void setIconVisible(bool visible);

    bool MinimizeToTray = true;
    std::function<void()> OnClick;

    // Restores, shows and activates the main window where it was.
    void ShowMainWindow();
    // Hides the main window; the icon stays.
    void HideMainWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
    QSystemTrayIcon* icon_;
};

}  // namespace platform
