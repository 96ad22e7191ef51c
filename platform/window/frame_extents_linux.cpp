#include <QWidget>
#include <QWindow>
#include <chrono>
#include <thread>

#include "platform/window/frame_extents.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {
namespace {

std::optional<QMargins> statedFrame(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents) {
    const auto v = x11Items(c, w, extents, XCB_ATOM_CARDINAL, 4);
    // A missing property gives no items, so it ends here as well. The order changes on the way
    // out, as QMargins takes left, top, right, bottom: 1, 2, 30, 4 becomes QMargins(1, 30, 2, 4).
    if (v.size() != 4) return std::nullopt;
    // left, right, top, bottom
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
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

    // Asked even where _NET_SUPPORTED leaves the request out: kwin answers it
    // all the same, and without the answer a first showing is centred by the
    // client area alone. A window manager that never answers costs the wait
    // each time a window it has not framed yet is placed.
    const xcb_atom_t request = x11Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_window_t root = x11Root(c);
    if (request == XCB_ATOM_NONE) return std::nullopt;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = request;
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
