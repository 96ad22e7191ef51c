#pragma once

namespace platform {

// Starts the network library with memory routines that zero every block before
// freeing it: the library keeps copies of the request address, which carries the
// password (the address, the request line, its send buffer). Must come before any
// other use of the library; a later call changes nothing.
void startNetworkLibraryWithWipedMemory();

}  // namespace platform
