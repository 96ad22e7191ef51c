#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/session/session_bus.h"
#include "platform/tray/tray_host_watch.h"
#include "platform/tray/x_tray_linux.h"
#include "platform/window/x11_properties_linux.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// A new tray owner's MANAGER message is sent to the root window with
// StructureNotifyMask: only a client that selected that mask there gets it.
void hearStructureChangesOfRoot(xcb_connection_t* connection, xcb_window_t root) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root),
                                        nullptr),
        &std::free);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask;
    if ((mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) != 0) return;
    // Added to what the toolkit selected, never in its stead; kept for the
    // rest of the run, as the toolkit may select it itself by then.
    const std::uint32_t wanted = mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &wanted);
    xcb_flush(connection);
}

}  // namespace

struct TrayHostWatch::NativeParts : QAbstractNativeEventFilter {
    TrayHostWatch* watch = nullptr;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" &&
            announcesXTrayOwner(*static_cast<const xcb_generic_event_t*>(message), manager,
                                selection)) {
            watch->tell();
        }
        return false;  // the toolkit sees the event as well
    }
};

TrayHostWatch::TrayHostWatch(QObject* parent, std::function<void()> onMaybeHost)
    : QObject(parent), onMaybeHost_(std::move(onMaybeHost)) {
    if (sessionBusNamed()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            // A watcher coming or going changes what an X tray counts for.
            auto* names = new QDBusServiceWatcher(kStatusNotifierWatcherService, bus,
                                                  QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
                    util::guarded([this] { tell(); }));
            bus.connect(kStatusNotifierWatcherService, kStatusNotifierWatcherPath,
                        kStatusNotifierWatcherService, "StatusNotifierHostRegistered", this,
                        SLOT(onHostRegistered()));
        }
    }
    if (xcb_connection_t* connection = toolkitX11Connection()) {
        const XTray tray = xTrayOf(connection);
        native_ = std::make_unique<NativeParts>();
        native_->watch = this;
        native_->manager = x11Atom(connection, "MANAGER");
        native_->selection = tray.selection;
        QCoreApplication::instance()->installNativeEventFilter(native_.get());
        hearStructureChangesOfRoot(connection, tray.root);
    }
}

TrayHostWatch::~TrayHostWatch() {
    if (native_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(native_.get());
}

std::chrono::milliseconds TrayHostWatch::lookAgainEvery() {
    return std::chrono::minutes(1);
}

void TrayHostWatch::onHostRegistered() {
    tell();
}

void TrayHostWatch::tell() {
    // Looked at once the event is dealt with: a look makes round trips, and
    // a host found makes the icon, neither of which belongs inside the
    // toolkit's event handling.
    if (told_) return;
    told_ = true;
    QTimer::singleShot(0, this, util::guarded([this] {
        told_ = false;
        if (onMaybeHost_) onMaybeHost_();
    }));
}

}  // namespace platform
