/*
 * Talks to the notification server over D-Bus with asynchronous calls, so neither posting nor
 * asking waits for an answer. A post sends the last id the server gave, and its reply stores the
 * id that the next post replaces and that a click must match. Replies come through watchers
 * parented to the notice, which delete themselves once handled. When no session bus is named, no
 * call is made and no signal is connected.
 */
#include <QDBusArgument>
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
// The urgency constants are unsigned char so that the hint travels as a D-Bus byte, the type the
// notification specification asks for.
constexpr unsigned char kNormalUrgency = 1;
constexpr unsigned char kCriticalUrgency = 2;

// The "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels, then the rows of RGBA bytes.
QDBusArgument imageData(const QImage& picture) {
    // Converting first makes the fixed values below true for any picture: alpha present, 8 bits
    // per sample, 4 channels. A 48 x 48 picture then has a stride of 192 and 9216 bytes of data.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument arg;
    arg.beginStructure();
    arg << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(rgba.constBits()),
                      static_cast<int>(rgba.sizeInBytes()));
    arg.endStructure();
    return arg;
}

}  // namespace

DesktopNotice::DesktopNotice(QObject* parent) : QObject(parent) {
    if (!sessionBusNamed()) return;
    // The empty service name accepts the signal from any sender. It also reports clicks on other
    // programs' notices, so actionInvoked compares the id.
    QDBusConnection::sessionBus().connect(QString(), kPath, kService, "ActionInvoked", this,
                                          SLOT(actionInvoked(uint, QString)));
}

void DesktopNotice::askServer(std::function<void(const Server&)> answer) {
    if (!sessionBusNamed()) return;
    auto ask = [](const char* method) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
        call.setAutoStartService(false);
        return QDBusConnection::sessionBus().asyncCall(call);
    };
    auto* watcher = new QDBusPendingCallWatcher(ask("GetServerInformation"), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            util::guarded([this, ask, answer](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QString, QString, QString, QString> information = *w;
                if (!information.isValid()) return;
                // Capabilities are asked for only after the first reply proves valid; the name is
                // copied into the inner handler because the first watcher is gone by then.
                auto* capabilities = new QDBusPendingCallWatcher(ask("GetCapabilities"), this);
                connect(capabilities, &QDBusPendingCallWatcher::finished, this,
                        util::guarded([answer, name = information.argumentAt<0>()](
                                          QDBusPendingCallWatcher* c) {
                            c->deleteLater();
                            QDBusPendingReply<QStringList> list = *c;
                            if (list.isValid()) answer(Server{name, list.value()});
                        }));
            }));
}

void DesktopNotice::setImage(const QImage& image) {
    image_ = image;
}

void DesktopNotice::post(const QString& title, const QString& body, Stay stay) {
    if (!sessionBusNamed()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints["desktop-entry"] = QString("veltrask");
    // Critical notices stay until dismissed; normal ones go to the history.
    hints["urgency"] =
        QVariant::fromValue(stay == Stay::UntilDismissed ? kCriticalUrgency : kNormalUrgency);
    if (!image_.isNull()) hints["image-data"] = QVariant::fromValue(imageData(image_));
    // An id of 0, as before the first reply, asks for a new notice; any other replaces that one.
    // The -1 leaves the display time to the server.
    notify << QString("Veltrask") << lastId_ << QString("veltrask") << title << body
           << QStringList{kDefaultAction, "Show"} << hints << -1;
    // Asynchronous: a missing or slow server never holds up the alert.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            util::guarded([this](QDBusPendingCallWatcher* w) {
                QDBusPendingReply<uint> reply = *w;
                // A failed call keeps the earlier id, so a notice already shown can still be
                // clicked or replaced.
                if (reply.isValid()) lastId_ = reply.value();
                w->deleteLater();
            }));
}

void DesktopNotice::actionInvoked(uint id, const QString& action) {
    // The test for 0 matters before any reply has come, when lastId_ is 0 too and would match such
    // a signal.
    if (id != lastId_ || id == 0 || action != kDefaultAction || !onClicked) return;
    util::runGuarded(onClicked);
}

}  // namespace platform
