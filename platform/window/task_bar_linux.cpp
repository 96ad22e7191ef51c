#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/window/task_bar.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {

void keepOffTaskBar(QWidget* window) {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c || !window->windowHandle()) return;
    const auto w = static_cast<xcb_window_t>(window->windowHandle()->winId());
    const xcb_atom_t state = x11Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = x11Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE) return;

    // An unmapped window states its wishes in its own property, which the
    // toolkit extends with its own states when it maps the window.
    std::vector<xcb_atom_t> states = x11Items(c, w, state, XCB_ATOM_ATOM, 64);
    if (std::find(states.begin(), states.end(), skipTaskBar) != states.end()) return;
    states.push_back(skipTaskBar);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
}

}  // namespace platform
