#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// A desktop notification (org.freedesktop.Notifications on the session
// bus) that brings the program forward when clicked. Where no session bus
// is named, or no notification server answers, nothing is shown.
class DesktopNotice : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotice(QObject* parent = nullptr);

    // How long the notice stays: on the screen until dismissed, or on the
    // screen a while and then in the server's history.
    enum class Stay { UntilDismissed, IntoHistory };

    // Posts the notice, in place of the one posted before if it is still there.
    void post(const QString& title, const QString& body, Stay stay = Stay::UntilDismissed);

    // The picture every notice shows, sent with it: a themed icon name
    // finds nothing for a program run from where it was built.
    void setImage(const QImage& image);

    // What the notification server running tells of itself.
    struct Server {
        QString name;
        QStringList capabilities;
    };
    // Asks it; `answer` is called only if one answers. None is started for it.
    void askServer(std::function<void(const Server&)> answer);

    // A click on the notice (its default action).
    std::function<void()> onClicked;

private slots:
    void actionInvoked(uint id, const QString& action);

private:
    uint lastId_ = 0;
    QImage image_;
};

}  // namespace platform
