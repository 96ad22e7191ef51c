// The settings file's Windows file calls: the replace through a temporary file,
// wide-character paths, a read-only file left alone, stale temporaries removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "util/app_error.h"
#include "util/safe_write.h"
#include "util/settings_file.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder with a name outside every code page, removed afterwards.
class WideFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (L"veltrask \u00e9t\u00e9 \u65e5\u672c \u2603 " +
                                               fs::path(info->name()).wstring());
        // A run that ended early may have left this folder behind, and entries() is only
        // meaningful when counting starts from nothing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // DeleteFileW refuses a read-only file, so the attribute that LeavesAReadOnlyFileAsItIs
        // sets is cleared before the folder is removed.
        for (const auto& entry : fs::directory_iterator(folder_))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }

    // The path as the program keeps it: UTF-8, "/" between the parts.
    std::string utf8(const fs::path& path) const {
        // generic_u8string() gives char8_t text, while the functions under test take std::string,
        // so the same bytes are copied over unchanged.
        const std::u8string text = path.generic_u8string();
        return std::string(text.begin(), text.end());
    }
    std::string read(const fs::path& path) const {
        // Binary mode, because text mode would turn CR LF into LF and hide the line endings the
        // tests compare.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts whatever lies directly in the folder, so a temporary left beside the settings file
    // shows up as a second entry.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(WideFolder, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const fs::path file = folder_ / L"settings \u00fc.ini";
    util::writeFileSafely(utf8(file), "first\r\n");
    EXPECT_EQ(read(file), "first\r\n");
    util::writeFileSafely(utf8(file), "second, longer\r\n");
    EXPECT_EQ(read(file), "second, longer\r\n");
    // With no bytes the write loop runs zero times, yet the empty temporary must still replace the
    // file and not leave the earlier text.
    util::writeFileSafely(utf8(file), "");
    EXPECT_EQ(read(file), "");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WideFolder, LeavesAReadOnlyFileAsItIs) {
    const fs::path file = folder_ / L"settings.ini";
    util::writeFileSafely(utf8(file), "kept\r\n");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        util::writeFileSafely(utf8(file), "lost\r\n");
        // ADD_FAILURE records the failure without leaving the test, so the checks on the file's
        // bytes still run.
        ADD_FAILURE() << "a read-only file was written";
    } catch (const util::AppError& e) {
        // Only the start is compared: the rest is the system's reason, whose wording is not fixed
        // here. The path must appear in the UTF-8 form the caller gave.
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot create file \"" + utf8(file) + "\". "))
            << e.what();
    }
    EXPECT_EQ(read(file), "kept\r\n");
    // The refusal comes before any temporary is created, so the read-only file is still the sole
    // entry.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WideFolder, RemovesTemporariesOfEndedProcessesOnly) {
    const fs::path file = folder_ / L"settings.ini";
    // Process ids are multiples of 4 on Windows: 3 never names a process. Our own
    // process's temporary may belong to a save under way and stays.
    const fs::path stale = folder_ / L".settings.ini.tmp-3-1234";
    const fs::path ours = folder_ / (L".settings.ini.tmp-" +
                                     std::to_wstring(GetCurrentProcessId()) + L"-99");
    // What follows the prefix must be digits and a dash, as in "3-1234"; "notes" is not, so the
    // file is passed over.
    const fs::path unrelated = folder_ / L".settings.ini.tmp-notes";
    for (const auto& path : {stale, ours, unrelated}) std::ofstream(path) << "x";

    // The clean-up is part of an ordinary save and runs before the save makes its own temporary.
    util::writeFileSafely(utf8(file), "new\r\n");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(WideFolder, TheSettingsRoutineMakesTheFileWithCrLfLines) {
    const fs::path file = folder_ / L"settings.ini";
    std::string value;
    // The file does not exist yet, so the value is the default "5". That default is also stored:
    // the Refresh line compared below comes from this call.
    util::settingsFileRoutine(utf8(file), "General", "Refresh", "5", 1, value);
    EXPECT_EQ(value, "5");
    util::settingsFileRoutine(utf8(file), "General", "Source", "http://h/p", 2, value);
    // Source was added second but stands first, so a new key goes directly under its section's
    // header.
    EXPECT_EQ(read(file), "[General]\r\nSource=http://h/p\r\nRefresh=5\r\n");
    // The stored value must win over the default passed in.
    util::settingsFileRoutine(utf8(file), "General", "Source", "", 1, value);
    EXPECT_EQ(value, "http://h/p");
}

TEST_F(WideFolder, AFolderInPlaceOfTheFileIsReported) {
    const fs::path file = folder_ / L"settings.ini";
    // A folder under the file's name can be neither read nor replaced as a file; the error must
    // reach the caller and the folder must survive.
    fs::create_directory(file);
    std::string value;
    EXPECT_THROW(util::settingsFileRoutine(utf8(file), "General", "Refresh", "5", 2, value),
                 util::AppError);
    EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
