#include "platform/tray/x_tray_linux.h"

#include <cstdlib>
#include <string>

#include "platform/window/x11_properties_linux.h"

namespace platform {

XTray xTrayOf(xcb_connection_t* connection) {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    XTray tray;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem > 1; ++i) xcb_screen_next(&roots);
    tray.root = roots.data->root;
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    tray.selection = x11Atom(connection, name.c_str());
    return tray;
}

bool announcesXTrayOwner(const xcb_generic_event_t& event, xcb_atom_t manager,
                         xcb_atom_t selection) {
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return manager != XCB_ATOM_NONE && selection != XCB_ATOM_NONE && message.type == manager &&
           message.format == 32 && message.data.data32[1] == selection;
}

}  // namespace platform
