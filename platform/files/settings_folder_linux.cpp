/*
 * Gathers the facts from the environment and the file system, lets chooseSettingsFolder decide,
 * and creates the chosen folder unless it is the executable's own.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/home_folder_linux.h"
#include "platform/files/settings_folder.h"

namespace platform {
namespace {

std::string environment(const char* name) {
    // getenv gives null for an unset variable, which a std::string must not be built from.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Makes the folder and any missing parents, owner-only.
void makeFolders(const std::string& folder) {
    // Starts past the root's "/" and makes a folder at each later one, so the last folder is made
    // only because the path ends in "/". mkdir leaves a folder that is already there as it is.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

std::string settingsFolder(const std::string& applicationDirectory) {
    SettingsFolderFacts facts;
    facts.applicationDirectory = applicationDirectory;
    facts.applicationDirectoryWritable = ::access(applicationDirectory.c_str(), W_OK) == 0;
    // Also false when there is no settings.ini yet. The name is appended directly, so
    // applicationDirectory must end in "/".
    facts.settingsFileBesideWritable =
        ::access((applicationDirectory + "settings.ini").c_str(), W_OK) == 0;
    facts.xdgConfigHome = environment("XDG_CONFIG_HOME");
    facts.home = homeFolder();
    const std::string folder = chooseSettingsFolder(facts);
    if (folder != applicationDirectory) makeFolders(folder);
    return folder;
}

}  // namespace platform
