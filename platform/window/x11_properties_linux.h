#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The X connection the toolkit uses, or null on another window system.
xcb_connection_t* toolkitX11Connection();

// The root window of the connection's first screen.
xcb_window_t x11Root(xcb_connection_t* connection);

// Whether the window manager lists `wanted` among the hints it supports.
bool x11WindowManagerSupports(xcb_connection_t* connection, xcb_atom_t wanted);

// The atom of `name`, or XCB_ATOM_NONE.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

// The 32-bit items (atoms, windows, cardinals) of a window's property, at most
// `maxItems` of them; empty when the property is missing or of another type.
std::vector<std::uint32_t> x11Items(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type, std::uint32_t maxItems);

// The bytes of a window's text property; empty when it is missing or of another type.
std::string x11Text(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                    xcb_atom_t type);

}  // namespace platform
