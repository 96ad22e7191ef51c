/*
 * Posts notices over the session bus and turns a click on the latest one into onClicked. The
 * server's reply to a post carries an id, kept in lastId_: the next post uses it to replace that
 * notice, and actionInvoked uses it to tell its own clicks from those on other programs' notices.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "platform/session/desktop_notice.h"
#include "platform/session/session_bus.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kDefaultAction = "default";
constexpr unsigned char kCriticalUrgency = 2;

}  // namespace

DesktopNotice::DesktopNotice(QObject* parent) : QObject(parent) {
    if (!sessionBusNamed()) return;
    // The empty service name accepts the signal from whichever sender; actionInvoked filters by
    // id.
    QDBusConnection::sessionBus().connect(QString(), kPath, kService, "ActionInvoked", this,
                                          SLOT(actionInvoked(uint, QString)));
}

void DesktopNotice::post(const QString& title, const QString& body) {
    if (!sessionBusNamed()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints["desktop-entry"] = QString("veltrask");
    // An alert must not slip away: critical notices stay until dismissed.
    hints["urgency"] = QVariant::fromValue(kCriticalUrgency);
    // A lastId_ of 0 asks for a new notice, and -1 leaves the display time to the server.
    notify << QString("Veltrask") << lastId_ << QString("veltrask") << title << body
           << QStringList{kDefaultAction, "Show"} << hints << -1;
    // Asynchronous: a missing or slow server never holds up the alert.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            util::guarded([this](QDBusPendingCallWatcher* w) {
                QDBusPendingReply<uint> reply = *w;
                // A failed call leaves the former id in place.
                if (reply.isValid()) lastId_ = reply.value();
                w->deleteLater();
            }));
}

void DesktopNotice::actionInvoked(uint id, const QString& action) {
    // Before the first reply lastId_ is 0, so a signal with id 0 would match without the second
    // test.
    if (id != lastId_ || id == 0 || action != kDefaultAction || !onClicked) return;
    util::runGuarded(onClicked);
}

}  // namespace platform
