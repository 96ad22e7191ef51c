#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/session/session_bus.h"
#include "platform/tray/tray_host.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {
namespace {

constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
constexpr int kBusCallTimeoutMs = 500;

bool hostRegisteredWithWatcher(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, "/StatusNotifierWatcher",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kWatcherService) << QString("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

bool xTraySelectionOwned() {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr) return false;
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const xcb_atom_t selection = x11Atom(connection, name.c_str());
    if (selection == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

TrayHostSighting lookForTrayHost() {
    TrayHostSighting sighting;
    if (sessionBusNamed()) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface()->isServiceRegistered(kWatcherService)) {
            sighting.statusNotifierWatcher = true;
            sighting.statusNotifierHost = hostRegisteredWithWatcher(bus);
        }
    }
    sighting.xTraySelectionOwned = xTraySelectionOwned();
    return sighting;
}

bool statusNotifierHostRegistered() {
    return lookForTrayHost().statusNotifierHost;
}

std::vector<std::string> registeredStatusNotifierItems() {
    std::vector<std::string> items;
    if (!sessionBusNamed()) return items;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return items;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, "/StatusNotifierWatcher",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kWatcherService) << QString("RegisteredStatusNotifierItems");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return items;
    const QStringList listed =
        qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toStringList();
    for (const QString& item : listed) items.push_back(item.toStdString());
    return items;
}

}  // namespace platform
