#pragma once

#include <QIcon>
#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace platform {

// The icon in the notification area and the window that lives behind it:
// a left click raises onClick, a right press opens the menu (also where the
// host sends only a context request), minimising the window hides it.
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

    bool hideOnMinimize = true;
    std::function<void()> onClick;

    // Restores, shows and activates the window where it was.
    void showWindow();
    // Hides the window; the icon stays.
    void hideWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUpMenuAtPointer();

    QWidget* window_;
    bool statusNotifierItem_;
    QSystemTrayIcon* icon_;
};

}  // namespace platform
