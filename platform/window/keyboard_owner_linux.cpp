#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "platform/window/keyboard_owner.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {
namespace {

bool oneOfOurs(xcb_window_t window) {
    for (QWindow* ours : QGuiApplication::allWindows()) {
        if (ours->handle() && static_cast<xcb_window_t>(ours->winId()) == window) return true;
    }
    return false;
}

// The focus may rest on a child of a top-level window, or on a frame the
// window manager put around one: whether it or any window above it is ours.
bool insideOneOfOurs(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    for (int depth = 0; window != XCB_WINDOW_NONE && window != root && depth < 32; ++depth) {
        if (oneOfOurs(window)) return true;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree) return false;
        window = tree->parent;
    }
    return false;
}

}  // namespace

bool keyboardWithAnotherProgram() {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c) return false;
    const xcb_window_t root = x11Root(c);
    // A window manager that names the active window knows best: none, while
    // it keeps the focus on a window of its own.
    const xcb_atom_t active = x11Atom(c, "_NET_ACTIVE_WINDOW");
    if (x11WindowManagerSupports(c, active)) {
        const auto named = x11Items(c, root, active, XCB_ATOM_WINDOW, 1);
        if (named.empty() || named[0] == XCB_WINDOW_NONE) return false;
        return !insideOneOfOurs(c, named[0], root);
    }
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root) {
        return false;
    }
    return !insideOneOfOurs(c, focus->focus, root);
}

}  // namespace platform
