// Where settings.ini goes for this process on Windows: the folder comes back
// in the system's form, the one every message naming the file shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/files/settings_folder.h"

namespace {

std::string withSeparator(std::string folder, char separator) {
    std::replace(folder.begin(), folder.end(), '/', separator);
    std::replace(folder.begin(), folder.end(), '\\', separator);
    if (folder.back() != separator) folder += separator;
    return folder;
}

TEST(SettingsFolderWindows, AWritableFolderKeepsTheFileBesideInTheSystemsForm) {
    const std::string folder = testing::TempDir();
    EXPECT_EQ(platform::settingsFolder(withSeparator(folder, '/')), withSeparator(folder, '\\'));
}

TEST(SettingsFolderWindows, AFolderThatCannotBeWrittenSendsTheFileToAppData) {
    // A folder that does not exist takes no file either, as a read-only share.
    const std::string temporary = withSeparator(testing::TempDir(), '\\');
    const std::string appData = temporary + "appdata-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(appData.c_str(), nullptr));
    ASSERT_TRUE(SetEnvironmentVariableA("APPDATA", appData.c_str()));
    const std::string chosen = platform::settingsFolder(temporary + "no such folder\\");
    EXPECT_EQ(chosen, appData + "\\Veltrask\\");
    // The folder is made for the file.
    const DWORD attributes = GetFileAttributesA(chosen.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    RemoveDirectoryA(chosen.c_str());
    RemoveDirectoryA(appData.c_str());
}

}  // namespace
