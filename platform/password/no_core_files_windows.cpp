/*
 * Gives Windows an empty version of the start-up call, changing nothing.
 */
#include "platform/password/no_core_files.h"

namespace platform {

void keepMemoryOutOfCoreFiles() {}

}  // namespace platform
