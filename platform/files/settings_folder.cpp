/*
 * Picks the settings folder from given facts alone, without touching the file system, so the rules
 * can be tested with made-up facts. The first rule that fits wins: beside the executable, then
 * XDG_CONFIG_HOME, then the home folder, and beside the executable again as the last resort.
 */
#include "platform/files/settings_folder.h"

namespace platform {
namespace {

constexpr const char* kFolderName = "veltrask/";

bool absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string withSlash(std::string path) {
    // back() needs a non-empty path; the callers check absolute() first.
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string chooseSettingsFolder(const SettingsFolderFacts& facts) {
    // The system's program folders are the package manager's, even for root who may write them.
    const bool systemFolder = facts.applicationDirectory == "/usr/bin/" ||
                              facts.applicationDirectory == "/usr/local/bin/" ||
                              facts.applicationDirectory == "/bin/";
    // Whole strings were compared, so "/usr/bin/tools/" is no system folder, and a directory
    // passed without its trailing "/" would not be recognised.
    if (!systemFolder && (facts.applicationDirectoryWritable || facts.settingsFileBesideWritable)) {
        return facts.applicationDirectory;
    }
    if (absolute(facts.xdgConfigHome)) return withSlash(facts.xdgConfigHome) + kFolderName;
    if (absolute(facts.home)) return withSlash(facts.home) + ".config/" + kFolderName;
    return facts.applicationDirectory;
}

}  // namespace platform
