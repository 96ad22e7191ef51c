#pragma once

#include <xcb/xcb.h>

namespace platform {

// The X connection the toolkit uses, or null on another window system.
xcb_connection_t* toolkitX11Connection();

// The atom of `name`, or XCB_ATOM_NONE.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

}  // namespace platform
