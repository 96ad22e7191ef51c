#include "util/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "util/app_error.h"
#include "util/settings_file.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

mode_t permissionBits(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST(SafeWrite, ReplacementKeepsPermissionBits) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeBytes(path, "old contents that are longer");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    util::writeFileSafely(path, "new");

    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(permissionBits(path), 0640u);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"});
}

TEST(SafeWrite, FailedRenameLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    fs::create_directory(path);
    try {
        util::writeFileSafely(path, "new");
        ADD_FAILURE() << "writing over a directory succeeded";
    } catch (const util::AppError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path + "\". " + std::strerror(EISDIR));
    }
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"});
}

// A settings.ini that is a symbolic link is written through: the link stays a link.
TEST(SafeWrite, SymbolicLinkIsWrittenThrough) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.file("real/target.ini");
    const std::string link = dir.file("settings.ini");
    writeBytes(target, "[General]\r\nrefresh=5\r\n");
    fs::create_symlink("real/target.ini", link);

    std::string result;
    util::settingsFileRoutine(link, "General", "refresh", "7", 0, result);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/target.ini");
    EXPECT_EQ(readBytes(target), "[General]\r\nrefresh=7\r\n");
    EXPECT_EQ(fs::directory_iterator(dir.path() / "real")->path().filename(), "target.ini");
}

// A link whose target is missing: the routine creates the target, not a file over the link.
TEST(SafeWrite, DanglingSymbolicLinkGetsItsTargetCreated) {
    TempDir dir;
    const std::string link = dir.file("settings.ini");
    fs::create_symlink("target.ini", link);

    std::string result;
    util::settingsFileRoutine(link, "General", "refresh", "10", 1, result);

    EXPECT_EQ(result, "10");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(dir.file("target.ini")), "[General]\r\nrefresh=10\r\n");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"settings.ini", "target.ini"}));
}

}  // namespace
