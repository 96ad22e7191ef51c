#pragma once

#include <string>
#include <vector>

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

// What decides it on Windows, every path in the system's form ("\").
struct WindowsSettingsFolderFacts {
    std::string applicationDirectory;  // with its trailing "\"
    bool applicationDirectoryWritable = false;
    bool settingsFileBesideWritable = false;
    std::vector<std::string> programFolders;  // %ProgramFiles% and its kin, maybe empty
    std::string appData;                      // %APPDATA%, maybe empty
};

// The same rule as above for Windows: a copy that may write its folder, or
// its settings file there, keeps the file beside it; one in a folder it may
// not write (a read-only share) or under a program folder of the system
// (Program Files, which an administrator may write) uses %APPDATA%\Veltrask\.
// Without an absolute APPDATA it stays beside the executable.
std::string chooseWindowsSettingsFolder(const WindowsSettingsFolderFacts& facts);

// The same choice made for this process, from its environment and the file
// system. A folder under the user's configuration folder is created,
// owner-only, when it is missing. On Windows the result is in the system's
// form, so that every message naming the settings file shows "\".
std::string settingsFolder(const std::string& applicationDirectory);

}  // namespace platform
