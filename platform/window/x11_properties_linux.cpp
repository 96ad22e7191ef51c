#include "platform/window/x11_properties_linux.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
template <typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

X11Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w,
                                            xcb_atom_t name, xcb_atom_t type,
                                            std::uint32_t longs) {
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr),
            &std::free};
}

}  // namespace

// The connection stays the toolkit's: callers must not disconnect it.
xcb_connection_t* toolkitX11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE means that the request failed,
// not that the name is unused.
xcb_atom_t x11Atom(xcb_connection_t* c, const char* name) {
    const X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t x11Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

bool x11WindowManagerSupports(xcb_connection_t* c, xcb_atom_t wanted) {
    const xcb_atom_t supported = x11Atom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
    const auto held = x11Items(c, x11Root(c), supported, XCB_ATOM_ATOM, 1024);
    return std::find(held.begin(), held.end(), wanted) != held.end();
}

std::vector<std::uint32_t> x11Items(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                    xcb_atom_t type, std::uint32_t maxItems) {
    const auto reply = property(c, w, name, type, maxItems);
    // On a type mismatch the server still replies, with the actual type and no value. The format
    // check keeps 8-bit or 16-bit data from being read as 32-bit items.
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make 4 items.
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

std::string x11Text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    // 1024 longs: 4 KiB, far more than a window title needs.
    const auto reply = property(c, w, name, type, 1024);
    if (!reply || reply->type != type) return {};
    // The value has no terminating null, so its length must be passed along.
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

}  // namespace platform
