#pragma once

namespace platform {

// Large buffers (the texts of many megabytes the program holds) go back to
// the system as soon as they are freed, instead of staying in the heap for
// reuse: call once, before the first is made.
void returnLargeBuffersToTheSystem();

// Hands back to the system the heap's pages that are free once start-up is
// over (what reading the font configuration and building the windows left);
// call when the program settles in the tray, and after each alert, when the
// texts it replaced are freed.
void returnFreePagesToTheSystem();

}  // namespace platform
