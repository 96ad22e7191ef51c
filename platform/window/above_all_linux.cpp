#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <vector>

#include "platform/window/above_all.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {
namespace {

constexpr std::uint32_t kWindowGroupHint = 1u << 6;  // WM_HINTS flags
constexpr std::size_t kWindowGroupField = 8;

// A window manager keeps a group's dialogs above every window of the group,
// whether they name an owner or not: the window leaves the group.
void leaveWindowGroup(xcb_connection_t* c, xcb_window_t w) {
    std::vector<std::uint32_t> hints = x11Items(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
    if (hints.size() <= kWindowGroupField || !(hints[0] & kWindowGroupHint)) return;
    hints[0] &= ~kWindowGroupHint;
    hints[kWindowGroupField] = XCB_WINDOW_NONE;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
}

}  // namespace

void raiseAboveAllWindows(QWidget* window) {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c || !window->windowHandle()) {
        window->raise();
        return;
    }
    const auto target = static_cast<xcb_window_t>(window->winId());

    leaveWindowGroup(c, target);
    // A window manager keeps a transient window above the window it names.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle()) continue;
        if (other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip) continue;
        const auto w = static_cast<xcb_window_t>(other->winId());
        if (x11Items(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1).empty()) continue;
        xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    }

    // A restack asked for as a pager would: honoured without the focus
    // moving, where a raise asked for by the program itself may only make the
    // window ask for attention.
    const xcb_atom_t restack = x11Atom(c, "_NET_RESTACK_WINDOW");
    if (x11WindowManagerSupports(c, restack)) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = target;
        ev.type = restack;
        ev.data.data32[0] = 2;  // source: a pager
        ev.data.data32[1] = XCB_WINDOW_NONE;  // above every window
        ev.data.data32[2] = XCB_STACK_MODE_ABOVE;
        xcb_send_event(c, 0, x11Root(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    } else {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}

}  // namespace platform
