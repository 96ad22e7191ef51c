/*
 * Gathers the facts from which chooseSettingsFolder picks the place for the settings: what is
 * writable beside the program, XDG_CONFIG_HOME and the home folder. The chosen folder is then
 * created, unless it is the program's own.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/shell/settings_folder.h"

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    // HOME counts only as an absolute path; otherwise the effective user's entry in the password
    // database is used, and failing that the result is empty.
    if (std::string home = environment("HOME"); !home.empty() && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        // pw_dir points into buffer, so it has to be copied into the returned string before buffer
        // goes.
        return found->pw_dir;
    }
    return {};
}

// Makes the folder and any missing parents, owner-only.
void makeFolders(const std::string& folder) {
    // Each part that ends before a slash is made, so the last folder needs a trailing slash:
    // "/a/b/" makes "/a" and "/a/b", but "/a/b" makes only "/a". Where a folder exists, mkdir
    // fails and the loop carries on.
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
    // The name is appended as it is, so applicationDirectory must end in a slash. A file that does
    // not exist counts as not writable.
    facts.settingsFileBesideWritable =
        ::access((applicationDirectory + "settings.ini").c_str(), W_OK) == 0;
    facts.xdgConfigHome = environment("XDG_CONFIG_HOME");
    facts.home = homeFolder();
    const std::string folder = chooseSettingsFolder(facts);
    if (folder != applicationDirectory) makeFolders(folder);
    return folder;
}

}  // namespace platform
