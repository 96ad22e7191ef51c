#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// A desktop notification (org.freedesktop.Notifications on the session
// bus) that brings the program forward when clicked. Where no session bus
// is named, or no notification server answers, nothing is shown.
class DesktopNotice : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotice(QObject* parent = nullptr);

    // Posts the notice, in place of the one posted before if it is still there.
    void post(const QString& title, const QString& body);

    // A click on the notice (its default action).
    std::function<void()> onClicked;

private slots:
    void actionInvoked(uint id, const QString& action);

private:
    uint lastId_ = 0;
};

}  // namespace platform
