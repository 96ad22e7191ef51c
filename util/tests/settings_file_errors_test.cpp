// Failures of the settings file routine: the message names the path and the
// system's reason, and no old bytes are lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"
#include "util/app_error.h"
#include "util/settings_file.h"

namespace {

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
using util::settingsFileRoutine;

constexpr unsigned char kRead = 1;
constexpr unsigned char kWrite = 0;

std::string createMessage(const std::string& path, int error) {
    return "Cannot create file \"" + path + "\". " + std::strerror(error);
}

std::string openMessage(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + std::strerror(error);
}

// Runs the routine and returns the message of the AppError it raised.
std::string errorOf(const std::string& path, unsigned char mode, std::string& result) {
    try {
        settingsFileRoutine(path, "General", "refresh", "10", mode, result);
    } catch (const util::AppError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error raised for " << path;
    return {};
}

TEST(SettingsFileErrors, DirectoryAtPathCannotBeCreated) {
    for (const unsigned char mode : {kRead, kWrite}) {
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        std::filesystem::create_directory(path);
        std::string result = "untouched";

        EXPECT_EQ(errorOf(path, mode, result), createMessage(path, EISDIR));
        EXPECT_EQ(result, "untouched") << "the default is set only after loading";
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"});
    }
}

TEST(SettingsFileErrors, ParentThatIsAFileCannotHoldTheFile) {
    TempDir dir;
    writeBytes(dir.file("plain"), "x");
    const std::string path = dir.file("plain") + "/settings.ini";
    std::string result;
    // Nothing exists at the path, so the routine first tries to create the file.
    EXPECT_EQ(errorOf(path, kRead, result), createMessage(path, ENOTDIR));
}

// A socket exists at the path, is no directory, and cannot be opened: loading fails.
TEST(SettingsFileErrors, ExistingFileThatCannotBeOpened) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::string result = "untouched";
    EXPECT_EQ(errorOf(path, kRead, result), openMessage(path, ENXIO));
    EXPECT_EQ(result, "untouched") << "the default is set only after loading";
    ::close(fd);
}

// A write that hits the file-size limit half way must keep the old file whole.
// The limit is set in a child process so that the test runner is not affected.
TEST(SettingsFileErrors, WriteCutShortKeepsOldBytes) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    const std::string old = "[General]\r\nAudio=old.wav\r\n" + std::string(120, ';') + "\r\n";
    writeBytes(path, old);

    const auto outcome = testsupport::runWithFileSizeLimit(200, [&] {
        std::string result;
        try {
            settingsFileRoutine(path, "General", "Audio", std::string(300, 'n'), kWrite, result);
        } catch (const util::AppError& error) {
            return std::string(error.what());
        }
        return std::string("the write claimed success");
    });
    ASSERT_TRUE(outcome.exited) << "the child died from a signal";
    ASSERT_EQ(outcome.code, 0);
    const std::string& message = outcome.report;

    EXPECT_EQ(message, createMessage(path, EFBIG));
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"}) << "temporary file left over";
}

}  // namespace
