#include "util/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The mask 07777 drops the file type from st_mode and keeps the set-id and sticky bits along with
// the nine access bits.
mode_t permissionBits(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// The file holds the sealed password: nobody but its owner may read it,
// whatever the file's mode was before and whatever the umask lets through.
TEST(SafeWrite, TheFileIsLeftToItsOwnerAloneKeepingAStricterMode) {
    struct ScopedUmask {
        mode_t old = ::umask(0);
        ~ScopedUmask() { ::umask(old); }
    } permissive;
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0644, 0600}, {0666, 0600}, {0640, 0600}, {04755, 0600}, {0600, 0600},
                 {0200, 0200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        writeBytes(path, "old contents that are longer");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);

        util::writeFileSafely(path, "new");

        EXPECT_EQ(readBytes(path), "new");
        EXPECT_EQ(permissionBits(path), c.after);
        EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"});
    }

    TempDir dir;
    const std::string created = dir.file("settings.ini");
    util::writeFileSafely(created, "new");
    EXPECT_EQ(permissionBits(created), 0600u) << "a file the write creates";
    std::string unused;
    const std::string routineMade = dir.file("other.ini");
    util::settingsFileRoutine(routineMade, "General", "refresh", "10", 1, unused);
    EXPECT_EQ(permissionBits(routineMade), 0600u) << "a file the settings file routine creates";
}

TEST(SafeWrite, FailedRenameLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    // A directory at the target path makes the write fail, with EISDIR as the reason the message
    // must carry.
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
    // The link's target is relative, so it resolves against the folder that holds the link and not
    // against the working directory.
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
    // Mode 1 is a read, yet it writes here: the key is missing, so the routine adds it with the
    // default 10.
    util::settingsFileRoutine(link, "General", "refresh", "10", 1, result);

    EXPECT_EQ(result, "10");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(dir.file("target.ini")), "[General]\r\nrefresh=10\r\n");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"settings.ini", "target.ini"}));
}

// Saves cut short by the end of their process leave temporary files; the
// next save removes those whose process is gone and leaves the others.
TEST(SafeWrite, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeBytes(path, "old");
    // The child exits at once and is reaped by waitpid, which leaves an id whose process is gone.
    // Without the wait it would remain a zombie, and its id would still count as in use.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string stale = ".settings.ini.tmp-" + std::to_string(ended) + "-12345";
    // The test's parent process is still running, so a file carrying its id must survive.
    const std::string live = ".settings.ini.tmp-" + std::to_string(::getppid()) + "-6789";
    // The same ended id, but under another file's name: cleaning up for settings.ini must not
    // touch it.
    const std::string other = ".other.ini.tmp-" + std::to_string(ended) + "-1";
    for (const auto& name : {stale, live, other}) writeBytes(dir.file(name), "x");

    util::writeFileSafely(path, "new");

    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"settings.ini", live, other}));
}

// A folder that takes no new file: a file that may be written is rewritten
// where it stands. Run as an ordinary user, as folder modes bind only them.
TEST(SafeWrite, AFolderWithoutRoomForATemporaryFileIsWrittenInPlace) {
    TempDir dir;
    const std::string folder = dir.file("locked");
    fs::create_directory(folder);
    const std::string path = folder + "/settings.ini";
    writeBytes(path, "old contents, longer than the new");
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    ASSERT_EQ(::chown(path.c_str(), user, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);  // made by an older copy
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(user) != 0) ::_exit(3);
        try {
            util::writeFileSafely(path, "new");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(path), "new");
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode & 07777, 0600u);
    EXPECT_EQ((fs::directory_iterator(folder)->path().filename()), "settings.ini");
}

}  // namespace
