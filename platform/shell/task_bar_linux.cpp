/*
 * Keeps a window out of the task bar under X11 by adding _NET_WM_STATE_SKIP_TASKBAR to the
 * window's _NET_WM_STATE list; on other platforms it does nothing. The call belongs after the
 * native window exists and before it is mapped, because the state of a mapped window is changed by
 * a message to the window manager, not by writing the property.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/shell/task_bar.h"

namespace platform {
namespace {

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

void keepOffTaskBar(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window->windowHandle()->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE) return;

    // An unmapped window states its wishes in its own property, which the
    // toolkit extends with its own states when it maps the window.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    // Stays empty when the property is not set or has another type; the skip atom is then written
    // alone.
    std::vector<xcb_atom_t> states;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes and an atom takes four: 8 bytes hold two states.
        states.assign(held, held + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t s : states) {
        if (s == skipTaskBar) return;
    }
    states.push_back(skipTaskBar);
    // Replacing writes the whole list, so states that were not read above would be lost here.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
}

}  // namespace platform
