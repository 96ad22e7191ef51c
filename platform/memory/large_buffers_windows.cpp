#include "platform/memory/large_buffers.h"

namespace platform {

// The Windows heap gives blocks of this size pages of their own, returned to
// the system when they are freed: nothing to set.
void returnLargeBuffersToTheSystem() {}

// The Windows heap decommits free pages itself.
void returnFreePagesToTheSystem() {}

}  // namespace platform
