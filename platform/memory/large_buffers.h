#pragma once

namespace platform {

// Large buffers (the texts of many megabytes the program holds) go back to
// the system as soon as they are freed, instead of staying in the heap for
// reuse: call once, before the first is made.
void returnLargeBuffersToTheSystem();

}  // namespace platform
