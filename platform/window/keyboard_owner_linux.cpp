#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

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

// The window and those above it up to the root: the focus may rest on a
// child of a top-level window.
std::vector<xcb_window_t> windowAndAncestors(xcb_connection_t* c, xcb_window_t window,
                                             xcb_window_t root) {
    std::vector<xcb_window_t> line;
    while (window != XCB_WINDOW_NONE && window != root && line.size() < 32) {
        line.push_back(window);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree) break;
        window = tree->parent;
    }
    return line;
}

}  // namespace

bool keyboardWithAnotherProgram() {
    xcb_connection_t* c = toolkitX11Connection();
    if (!c) return false;
    const xcb_window_t root = x11Root(c);
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root) {
        return false;
    }
    const std::vector<xcb_window_t> focused = windowAndAncestors(c, focus->focus, root);
    if (std::any_of(focused.begin(), focused.end(), oneOfOurs)) return false;
    // With no window to focus, a window manager keeps the focus on a window
    // of its own, and may go on naming as active a window that is gone: only
    // the focus inside the window it names is a program's.
    const xcb_atom_t active = x11Atom(c, "_NET_ACTIVE_WINDOW");
    if (!x11WindowManagerSupports(c, active)) return true;
    const auto named = x11Items(c, root, active, XCB_ATOM_WINDOW, 1);
    return !named.empty() && named[0] != XCB_WINDOW_NONE &&
           std::find(focused.begin(), focused.end(), named[0]) != focused.end();
}

}  // namespace platform
