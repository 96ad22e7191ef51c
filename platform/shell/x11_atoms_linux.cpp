/*
 * Hands out the toolkit's own xcb connection and turns names into atoms for the X11 code. The
 * connection belongs to Qt, so callers must not close it. Nothing is cached: each atom lookup
 * waits for the server's reply.
 */
#include "platform/shell/x11_atoms_linux.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

xcb_connection_t* toolkitX11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace platform
