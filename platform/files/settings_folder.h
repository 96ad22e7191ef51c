#pragma once

#include <string>

namespace platform {

// What decides where settings.ini lives.
struct SettingsFolderFacts {
    std::string applicationDirectory;  // with its trailing "/"
    bool applicationDirectoryWritable = false;
    bool settingsFileBesideWritable = false;  // settings.ini there, and writable
    std::string xdgConfigHome;                // as the environment names it, maybe empty
    std::string home;                         // the user's home folder, maybe empty
};

// The folder, with its trailing "/", that holds settings.ini. A copy that
// may write its own folder, or its own settings file there, keeps the file
// beside it (a portable copy); an installed one, in a folder it may not
// write or in a system program folder (/usr/bin, /usr/local/bin, /bin) uses
// $XDG_CONFIG_HOME/veltrask/ (an absolute value only), else
// ~/.config/veltrask/. With neither a home folder nor a usable
// XDG_CONFIG_HOME it stays beside the executable.
std::string chooseSettingsFolder(const SettingsFolderFacts& facts);

// The same choice made for this process, from its environment and the file
// system. A folder under the user's configuration folder is created,
// owner-only, when it is missing.
std::string settingsFolder(const std::string& applicationDirectory);

}  // namespace platform
