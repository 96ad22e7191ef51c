/*
 * Checks the choice of the settings folder, first as a pure decision over made-up facts, then once
 * through settingsFolder with a real folder. The made-up paths need not exist, since
 * chooseSettingsFolder only compares and joins text.
 */
#include "platform/files/settings_folder.h"

#include <gtest/gtest.h>

namespace {

struct FolderCase {
    const char* what;
    // Either of the two flags alone is enough to keep the file beside the executable.
    bool folderWritable;
    bool fileWritable;
    const char* xdgConfigHome;
    const char* home;
    // The expected result, with its trailing "/" whether or not XDG_CONFIG_HOME had one.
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
        platform::SettingsFolderFacts facts{"/opt/v/", c.folderWritable, c.fileWritable,
                                            c.xdgConfigHome, c.home};
        EXPECT_EQ(platform::chooseSettingsFolder(facts), c.folder) << c.what;
    }
    // Run by root, a copy in a system program folder may write there, and still does not.
    for (const char* system : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        // Both flags are true, as they may be for root, so only the system folder rule can send
        // the file to the home folder.
        platform::SettingsFolderFacts facts{system, true, true, "", "/root"};
        EXPECT_EQ(platform::chooseSettingsFolder(facts), "/root/.config/veltrask/") << system;
    }
    // Only the three exact folders count as system folders; one below /usr/bin follows the usual
    // rule.
    platform::SettingsFolderFacts nearby{"/usr/bin/tools/", true, false, "", "/root"};
    EXPECT_EQ(platform::chooseSettingsFolder(nearby), "/usr/bin/tools/");
}

// Uses the test's temporary folder as the executable's. It is writable, so the result is the
// folder itself whatever HOME and XDG_CONFIG_HOME hold, and nothing is created.
TEST(SettingsFolder, AFolderThisProcessMayWriteKeepsTheFileBesideTheExecutable) {
    const std::string folder = testing::TempDir();
    // TempDir may or may not end in "/", which settingsFolder relies on.
    const std::string withSlash = folder.back() == '/' ? folder : folder + "/";
    EXPECT_EQ(platform::settingsFolder(withSlash), withSlash);
}

}  // namespace
