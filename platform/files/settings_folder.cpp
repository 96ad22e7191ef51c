/*
 * Picks the settings folder from facts gathered beforehand, touching neither the environment nor
 * the file system, so the rules can be tested with plain values. Both choosers first rule out
 * system program folders, then accept the application folder if it or the settings file in it is
 * writable. Failing that they turn to the user's configuration folder, and return to the
 * application folder when no absolute one is known.
 */
#include "platform/files/settings_folder.h"

namespace platform {
namespace {

constexpr const char* kFolderName = "veltrask/";

bool absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// Needs a non-empty path, since back() is undefined on an empty string; the callers check
// absolute() first.
std::string withSlash(std::string path) {
    if (path.back() != '/') path += '/';
    return path;
}

// "C:\..." or "\\server\share\...": relative or drive-relative names are no home.
bool absoluteOnWindows(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 && path[1] == ':' && separator(path[2])) return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows names differ in case only in appearance.
bool inFolder(const std::string& path, std::string folder) {
    // An empty entry would otherwise become "\" below and match every "\\server\..." path.
    if (folder.empty()) return false;
    // The closing separator makes the match end at a folder boundary: "C:\Program Files" becomes
    // "C:\Program Files\", which "C:\Program Files Old\v\" does not begin with.
    if (folder.back() != '\\') folder += '\\';
    if (path.size() < folder.size()) return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (foldCase(path[i]) != foldCase(folder[i])) return false;
    }
    return true;
}

}  // namespace

std::string chooseWindowsSettingsFolder(const WindowsSettingsFolderFacts& facts) {
    bool systemFolder = false;
    for (const auto& folder : facts.programFolders) {
        systemFolder = systemFolder || inFolder(facts.applicationDirectory, folder);
    }
    if (!systemFolder && (facts.applicationDirectoryWritable || facts.settingsFileBesideWritable)) {
        return facts.applicationDirectory;
    }
    if (!absoluteOnWindows(facts.appData)) return facts.applicationDirectory;
    std::string folder = facts.appData;
    if (folder.back() != '\\') folder += '\\';
    return folder + "Veltrask\\";
}

std::string chooseSettingsFolder(const SettingsFolderFacts& facts) {
    // The system's program folders are the package manager's, even for root who may write them.
    const bool systemFolder = facts.applicationDirectory == "/usr/bin/" ||
                              facts.applicationDirectory == "/usr/local/bin/" ||
                              facts.applicationDirectory == "/bin/";
    if (!systemFolder && (facts.applicationDirectoryWritable || facts.settingsFileBesideWritable)) {
        return facts.applicationDirectory;
    }
    if (absolute(facts.xdgConfigHome)) return withSlash(facts.xdgConfigHome) + kFolderName;
    if (absolute(facts.home)) return withSlash(facts.home) + ".config/" + kFolderName;
    return facts.applicationDirectory;
}

}  // namespace platform
