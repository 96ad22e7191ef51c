#pragma once

namespace platform {

// Keeps the running program's memory, which holds the plain password, out of
// core files and away from debuggers of the same user. Called first thing at
// start. Linux: the process is made non-dumpable (its /proc files then belong
// to root, and only a privileged user may attach to it or read its memory).
// Windows: nothing is done.
void keepMemoryOutOfCoreFiles();

}  // namespace platform
