/*
 * Checks where settings.ini goes, on Linux and on Windows. The first two tests hand made-up facts
 * to the pure choosers, so the Windows rules can be checked on another system too. The last one
 * calls settingsFolder itself, which looks at the real file system.
 */
#include "platform/files/settings_folder.h"

#include <gtest/gtest.h>

namespace {

// One row of the Linux table: the facts that vary and the folder expected from them. `what` is
// printed when the row fails.
struct FolderCase {
    const char* what;
    bool folderWritable;
    bool fileWritable;
    const char* xdgConfigHome;
    const char* home;
    const char* folder;
};

TEST(SettingsFolder, PortableCopiesKeepTheFileBesideThemInstalledOnesUseTheConfigFolder) {
    const FolderCase cases[] = {
        {"portable copy", true, false, "/x/config", "/home/u", "/opt/v/"},
        {"read-only folder, own writable file", false, true, "/x/config", "/home/u", "/opt/v/"},
        {"installed, XDG_CONFIG_HOME set", false, false, "/x/config", "/home/u",
         "/x/config/veltrask/"},
        {"installed, XDG_CONFIG_HOME with slash", false, false, "/x/config/", "/home/u",
         "/x/config/veltrask/"},
        {"installed, XDG_CONFIG_HOME empty", false, false, "", "/home/u",
         "/home/u/.config/veltrask/"},
        {"installed, XDG_CONFIG_HOME relative", false, false, "config", "/home/u",
         "/home/u/.config/veltrask/"},
        {"installed, home is the root folder", false, false, "", "/", "/.config/veltrask/"},
        {"installed, no home at all", false, false, "", "", "/opt/v/"},
    };
    for (const auto& c : cases) {
        // The application folder is "/opt/v/" for every row, so a row that expects that path is
        // one where the file stays beside the executable.
        platform::SettingsFolderFacts facts{"/opt/v/", c.folderWritable, c.fileWritable,
                                            c.xdgConfigHome, c.home};
        EXPECT_EQ(platform::chooseSettingsFolder(facts), c.folder) << c.what;
    }
    // Run by root, a copy in a system program folder may write there, and still does not.
    for (const char* system : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        // Both writable flags are true, so only the folder's name can send the choice to the home
        // folder.
        platform::SettingsFolderFacts facts{system, true, true, "", "/root"};
        EXPECT_EQ(platform::chooseSettingsFolder(facts), "/root/.config/veltrask/") << system;
    }
    // System folders are compared as whole paths, so a folder beneath /usr/bin counts as an
    // ordinary one and its writable flag decides.
    platform::SettingsFolderFacts nearby{"/usr/bin/tools/", true, false, "", "/root"};
    EXPECT_EQ(platform::chooseSettingsFolder(nearby), "/usr/bin/tools/");
}

TEST(SettingsFolder, OnWindowsAFolderTheCopyMayNotWriteSendsTheFileToAppData) {
    // Unlike the Linux rows, these carry their own application folder, because the rule depends on
    // what that path begins with.
    struct WindowsCase {
        const char* what;
        const char* folder;
        bool folderWritable;
        bool fileWritable;
        const char* appData;
        const char* chosen;
    };
    // Has no closing separator, so the chooser must add one; the row that gives APPDATA with its
    // separator expects the same folder.
    const char* roaming = "C:\\Users\\u\\AppData\\Roaming";
    const WindowsCase cases[] = {
        {"portable copy", "D:\\Tools\\veltrask\\", true, false, roaming, "D:\\Tools\\veltrask\\"},
        {"read-only folder, own writable file", "D:\\v\\", false, true, roaming, "D:\\v\\"},
        {"read-only share", "\\\\server\\apps\\v\\", false, false, roaming,
         "C:\\Users\\u\\AppData\\Roaming\\Veltrask\\"},
        {"APPDATA with its separator", "\\\\server\\apps\\v\\", false, false,
         "C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\Veltrask\\"},
        {"Program Files, written by an administrator", "C:\\Program Files\\Veltrask\\", true,
         true, roaming, "C:\\Users\\u\\AppData\\Roaming\\Veltrask\\"},
        {"Program Files named in another case", "c:\\PROGRAM FILES\\Veltrask\\", true, true,
         roaming, "C:\\Users\\u\\AppData\\Roaming\\Veltrask\\"},
        {"a folder that only begins like Program Files", "C:\\Program Files Old\\v\\", true,
         false, roaming, "C:\\Program Files Old\\v\\"},
        {"no APPDATA", "\\\\server\\apps\\v\\", false, false, "", "\\\\server\\apps\\v\\"},
        {"relative APPDATA", "\\\\server\\apps\\v\\", false, false, "Roaming",
         "\\\\server\\apps\\v\\"},
    };
    for (const auto& c : cases) {
        // The two empty entries stand for unset variables and must match nothing. Were they taken
        // as a prefix of every path, the portable copy in "D:\Tools\veltrask\" would be sent to
        // APPDATA.
        platform::WindowsSettingsFolderFacts facts{
            c.folder, c.folderWritable, c.fileWritable, {"C:\\Program Files", "", ""}, c.appData};
        EXPECT_EQ(platform::chooseWindowsSettingsFolder(facts), c.chosen) << c.what;
    }
}

TEST(SettingsFolder, AFolderThisProcessMayWriteKeepsTheFileBesideTheExecutable) {
    const std::string folder = testing::TempDir();
    // The application folder is expected with its trailing "/", which TempDir need not supply.
    const std::string withSlash = folder.back() == '/' ? folder : folder + "/";
    EXPECT_EQ(platform::settingsFolder(withSlash), withSlash);
}

}  // namespace
