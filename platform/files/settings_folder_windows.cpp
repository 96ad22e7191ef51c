#include "platform/files/settings_folder.h"

namespace platform {

// On Windows settings.ini always lives beside the executable: the portable
// folder carries its own, and the installer puts the program in a folder of
// the user's, which the user may write.
std::string settingsFolder(const std::string& applicationDirectory) {
    return applicationDirectory;
}

}  // namespace platform
