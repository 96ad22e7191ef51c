#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstddef>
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

// A restack request of the window's own: the focus stays where it is.
void raise(xcb_connection_t* c, xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

}  // namespace

void raiseAboveAllWindows(QWidget* window) {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c) {
        window->raise();
        return;
    }
    const auto target = static_cast<xcb_window_t>(window->winId());
    const auto leader = x11Items(c, target, x11Atom(c, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW, 1);

    // The program's other windows that the window manager has up, bottom to
    // top as they stand (menus and the tray icon are not among them).
    const auto stacking = x11Items(c, x11Root(c), x11Atom(c, "_NET_CLIENT_LIST_STACKING"),
                                   XCB_ATOM_WINDOW, 4096);
    const auto place = [&stacking](xcb_window_t w) {
        return std::find(stacking.begin(), stacking.end(), w) - stacking.begin();
    };
    std::vector<xcb_window_t> others;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle()) continue;
        const auto w = static_cast<xcb_window_t>(other->winId());
        if (place(w) < static_cast<std::ptrdiff_t>(stacking.size())) others.push_back(w);
    }
    std::sort(others.begin(), others.end(),
              [&place](xcb_window_t a, xcb_window_t b) { return place(a) < place(b); });

    // A window manager keeps a transient window above the window it names,
    // and a dialog that names the group, or none, above all of the group:
    // every window up leaves the group and lets go of its owner.
    leaveWindowGroup(c, target);
    for (const xcb_window_t w : others) {
        leaveWindowGroup(c, w);
        const auto owner = x11Items(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        const bool namesOurs =
            !owner.empty() && (owner[0] == target || (!leader.empty() && owner[0] == leader[0]));
        if (namesOurs) xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    }

    // Let go, they may change places among themselves: they come forward in
    // the order they stood (an error box above the list it came from), and
    // the window above them all.
    for (const xcb_window_t w : others) raise(c, w);
    raise(c, target);
    xcb_flush(c);
}

}  // namespace platform
