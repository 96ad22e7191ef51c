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
#include <functional>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"
#include "util/tests/routine_modes.h"
#include "util/app_error.h"
#include "util/settings_file.h"

namespace {

using testsupport::kRead;
using testsupport::kWrite;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
using util::settingsFileRoutine;


std::string createMessage(const std::string& path, int error) {
    return "Cannot create file \"" + path + "\". " + std::strerror(error);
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

// A socket exists at the path: it is no regular file, and is refused.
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
    EXPECT_EQ(errorOf(path, kRead, result),
              "Cannot create file \"" + path + "\". It is not a regular file");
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

// Runs body in a child process as an ordinary user (when the tests run as
// root, whom file modes do not bind) and returns the child's exit code.
int exitCodeAsOrdinaryUser(uid_t user, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A file the user may not write, by its mode or its owner, in a folder the
// user may write: it stays exactly as it was, and saving reports the error.
TEST(SettingsFileErrors, FilesThatMayNotBeWrittenStayAsTheyWere) {
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const std::string before = "[General]\r\nrefresh=5\r\n";
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
    };
    for (const Case& c : {Case{"read-only", 0444, user}, Case{"another user's", 0644, user - 1}}) {
        SCOPED_TRACE(c.what);
        if (c.owner != user && ::geteuid() != 0) continue;  // only root can give a file away
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string path = dir.file("settings.ini");
        writeBytes(path, before);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        }
        struct stat was {};
        ASSERT_EQ(::stat(path.c_str(), &was), 0);

        const int code = exitCodeAsOrdinaryUser(user, [&] {
            std::string result;
            try {
                settingsFileRoutine(path, "General", "refresh", "10", kWrite, result);
                return 1;
            } catch (const util::AppError& error) {
                if (std::string(error.what()).rfind("Cannot create file \"" + path + "\".", 0) != 0)
                    return 2;
            }
            // Reading a key that is there still works.
            settingsFileRoutine(path, "General", "refresh", "10", kRead, result);
            return result == "5" ? 0 : 3;
        });
        EXPECT_EQ(code, 0);

        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_uid, was.st_uid);
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"});
    }
}

// Only regular files are read or written: a FIFO would block the program
// for good, a device would swallow the settings.
TEST(SettingsFileErrors, AnythingButARegularFileIsRefusedAtOnce) {
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/null", path);
        }
        for (unsigned char mode : {kRead, kWrite}) {
            std::string result;
            EXPECT_EQ(errorOf(path, mode, result),
                      "Cannot create file \"" + path + "\". It is not a regular file");
        }
    }
}

TEST(SettingsFileErrors, ALineBreakInAKeyOrValueIsAWriteError) {
    const std::string before = "[General]\r\ndataurl=http://h/x\r\n";
    struct Case {
        const char* key;
        const char* value;
    };
    for (const Case& c : {Case{"dataurl", "http://h/x\r\nrefresh=7"}, Case{"dataurl", "a\nb"},
                          Case{"dataurl", "a\rb"}, Case{"data\nurl", "v"}}) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        writeBytes(path, before);
        std::string unused;
        try {
            settingsFileRoutine(path, "General", c.key, c.value, kWrite, unused);
            ADD_FAILURE() << "a line break was written";
        } catch (const util::AppError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + path + "\".", 0), 0u);
        }
        EXPECT_EQ(readBytes(path), before);
    }
}

}  // namespace
