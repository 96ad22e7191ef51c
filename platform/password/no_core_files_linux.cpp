#include <sys/prctl.h>

#include "platform/password/no_core_files.h"

namespace platform {

void keepMemoryOutOfCoreFiles() {
    // Cannot fail for the value 0; there is nothing to do if it did.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace platform
