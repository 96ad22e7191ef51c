/*
 * Looks for a window with exactly the given title in the list that the window manager keeps on the
 * root window, and asks the manager to activate the first match. Each call opens its own X
 * connection and closes it on return. Without a display, a connection, a window list or a match,
 * it returns without reporting anything.
 */
#include "platform/shell/bring_forward.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// xcb allocates its replies with malloc, so the caller releases them with free.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's answer. The 0 lets the server create an atom that does not exist yet; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Gives an empty string when the property is absent or has another type. The length 1024 counts
// 32-bit units, so at most 4096 bytes are read.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->type != type) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get()));
}

}  // namespace

void bringForwardWindowTitled(const std::string& title) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    int screenNo = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(
        xcb_connect(nullptr, &screenNo), &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(conn.get())) return;
    xcb_connection_t* c = conn.get();

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // screenNo comes from the display name: for ":0.1" it is 1, and the loop steps once to the
    // second screen.
    for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    const xcb_window_t root = it.data->root;

    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");

    XcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!list || list->type != XCB_ATOM_WINDOW) return;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes and a window id takes 4, so 12 bytes mean 3 windows.
    const int count = xcb_get_property_value_length(list.get()) / 4;

    for (int i = 0; i < count; ++i) {
        std::string name = property(c, windows[i], netWmName, utf8);
        // Windows without a UTF-8 title may still have the older WM_NAME.
        if (name.empty()) name = property(c, windows[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name != title) continue;
        // An EWMH window manager restores, raises and focuses on this request.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = windows[i];
        ev.type = activeWindow;
        ev.data.data32[0] = 2;  // request from a pager-like tool: always honoured
        ev.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root window with these masks because that is where the window manager
        // listens for such requests.
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        // xcb only queues the event; without a flush the connection could close before it is sent.
        xcb_flush(c);
        return;
    }
}

}  // namespace platform
