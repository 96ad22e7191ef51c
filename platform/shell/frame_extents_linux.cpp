/*
 * Finds how wide the window manager's frame is on each side of a window by reading
 * _NET_FRAME_EXTENTS from the X server. When the property is not there and the caller allows a
 * wait, it asks the window manager to state the extents and polls the property until the deadline.
 * An empty result stands for no X connection, no native window, a window manager without support
 * or an answer that came too late.
 */
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/shell/frame_extents.h"
#include "platform/shell/x11_atoms_linux.h"

namespace platform {
namespace {

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyReply property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                       uint32_t longs) {
    return PropertyReply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr),
        &std::free);
}

std::optional<QMargins> statedFrame(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents) {
    const PropertyReply reply = property(c, w, extents, XCB_ATOM_CARDINAL, 4);
    // Four 32-bit values make the 16 bytes; a property that is not set comes back with another
    // type and fails here too.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // left, right, top, bottom
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two change places: 1, 2, 30, 4 in the
    // property becomes QMargins(1, 30, 2, 4).
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

bool windowManagerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    const xcb_atom_t supported = x11Atom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) return false;
    // The length counts 32-bit units: up to 1024 atoms are read, and one listed beyond them is not
    // found.
    const PropertyReply reply = property(c, root, supported, XCB_ATOM_ATOM, 1024);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return false;
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (held[i] == wanted) return true;
    }
    return false;
}

}  // namespace

std::optional<QMargins> windowManagerFrame(QWidget* window, int waitMs) {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c || !window->windowHandle()) return std::nullopt;
    const auto w = static_cast<xcb_window_t>(window->windowHandle()->winId());
    const xcb_atom_t extents = x11Atom(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    if (auto frame = statedFrame(c, w, extents)) return frame;
    if (waitMs <= 0) return std::nullopt;

    const xcb_atom_t request = x11Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A window manager that does not list the request would leave it unanswered, and the loop
    // below would hold the thread for the whole of waitMs.
    if (request == XCB_ATOM_NONE || !windowManagerSupports(c, root, request)) return std::nullopt;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = request;
    // The window manager listens on the root window with these masks, so the event goes there,
    // while ask.window names the window that is meant.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);

    // The answer is a property change on the window, and the toolkit reads
    // the window's events: look at the property until it is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto frame = statedFrame(c, w, extents)) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

}  // namespace platform
