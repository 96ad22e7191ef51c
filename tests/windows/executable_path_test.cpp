// The application folder from GetModuleFileNameW, in the form the shared path
// rules take: UTF-8 with "/" between the parts.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/app_identity.h"
#include "platform/files/executable_path.h"

namespace {

TEST(ExecutablePath, NamesThisProgramWithForwardSlashes) {
    const std::string path = platform::runningExecutablePath();
    EXPECT_TRUE(path.ends_with("/windows_platform_tests.exe")) << path;
    EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":/") << path;  // a drive letter
    EXPECT_EQ(app::applicationTitle(path), "windows_platform_tests");

    const std::string folder = app::applicationDirectory(path);
    EXPECT_EQ(folder + "windows_platform_tests.exe", path);
    // The folder is one the system finds again.
    const int size = MultiByteToWideChar(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, folder.c_str(), -1, wide.data(), size);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
