#include "platform/window/bring_forward.h"

#include <cstdlib>
#include <memory>

#include "platform/window/x11_properties_linux.h"

namespace platform {

void bringForwardWindowTitled(const std::string& title) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    int screenNo = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(
        xcb_connect(nullptr, &screenNo), &xcb_disconnect);
    if (xcb_connection_has_error(conn.get())) return;
    xcb_connection_t* c = conn.get();

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    const xcb_window_t root = it.data->root;

    const xcb_atom_t clientList = x11Atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmName = x11Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = x11Atom(c, "UTF8_STRING");
    const xcb_atom_t activeWindow = x11Atom(c, "_NET_ACTIVE_WINDOW");

    // A window manager lists the windows it manages.
    for (const xcb_window_t window : x11Items(c, root, clientList, XCB_ATOM_WINDOW, 4096)) {
        std::string name = x11Text(c, window, netWmName, utf8);
        if (name.empty()) name = x11Text(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name != title) continue;
        // An EWMH window manager restores, raises and focuses on this request.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = activeWindow;
        ev.data.data32[0] = 2;  // request from a pager-like tool: always honoured
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        // A round trip before this copy ends: only sent and flushed, the request was
        // lost when the copy ended right after it.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return;
    }
}

}  // namespace platform
