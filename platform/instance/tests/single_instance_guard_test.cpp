/*
 * Runs the single-instance guard against real lock files, each test in a fresh folder under /tmp,
 * so that it never meets the lock of a copy running on the desktop. Several guards in one process
 * can play several copies, because flock belongs to the open file description and each guard opens
 * the file anew. Two tests fork, to see what exec and a kill do to the lock. The tests of the
 * second fixture take the runtime directory away and check the fallback folders.
 */
#include "platform/instance/single_instance_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/instance/lock_directory.h"
#include "util/app_error.h"

namespace {

namespace fs = std::filesystem;

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/veltrask-guard-XXXXXX";
        // mkdtemp makes the folder with mode 0700 and this user as owner, which is what
        // lockDirectory demands of a runtime directory.
        dir_ = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(dir_);
    }

    // What one started copy did, as its callbacks recorded it. The lock lasts as long as the guard
    // in here, so a test keeps the Outcome for as long as that copy is to run.
    struct Outcome {
        std::unique_ptr<platform::SingleInstanceGuard> guard;
        int ended = 0;
        std::string broughtForward;
    };

    std::unique_ptr<Outcome> start(const std::string& title) {
        auto o = std::make_unique<Outcome>();
        o->guard = std::make_unique<platform::SingleInstanceGuard>();
        o->guard->applicationTitle = title;
        // The callbacks keep this address. It stays valid after the return, because only the
        // unique_ptr moves and not the Outcome.
        Outcome* raw = o.get();
        o->guard->endThisCopy = [raw] { ++raw->ended; };
        o->guard->bringForward = [raw](const std::string& t) { raw->broughtForward = t; };
        // Comes last, because enabling runs the check at once, with the title and callbacks set
        // above.
        o->guard->setEnabled(true);
        return o;
    }

    std::string dir_;
};

TEST_F(SingleInstance, SecondCopyEndsAndAsksForTheFirstOnesWindow) {
    auto first = start("Veltrask");
    auto second = start("Veltrask");
    EXPECT_FALSE(first->guard->anotherCopyRuns());
    EXPECT_EQ(first->ended, 0);
    EXPECT_TRUE(second->guard->anotherCopyRuns());
    EXPECT_EQ(second->ended, 1);
    EXPECT_EQ(second->broughtForward, "Veltrask");
}

TEST_F(SingleInstance, TheRunningCopyHearsOfEachLaterStartOfItsOwnName) {
    int argc = 0;
    // The file watcher reports through Qt's event loop, so the application object is made before
    // the guard.
    QCoreApplication events(argc, nullptr);
    platform::SingleInstanceGuard running;
    running.applicationTitle = "Veltrask";
    int heard = 0;
    // Must be set before enabling: the guard makes its watcher only if this callback is there when
    // it takes the lock.
    running.onLaterCopyStarted = [&heard] { ++heard; };
    running.setEnabled(true);
    // Handles events for up to five seconds until the count is reached. It asks for "at least",
    // since one later start both truncates and writes the file and may be heard more than once.
    const auto heardWithin = [&heard](int atLeast) {
        QDeadlineTimer deadline(5000);
        while (heard < atLeast && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return heard >= atLeast;
    };

    // Another name is another program: nothing is heard.
    auto other = start("Pager");
    EXPECT_FALSE(other->guard->anotherCopyRuns());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(heard, 0);

    auto second = start("Veltrask");
    ASSERT_TRUE(second->guard->anotherCopyRuns());
    ASSERT_TRUE(heardWithin(1));
    second.reset();
    // The third start is measured from the count reached here, not from a fixed 2, as the second
    // may have raised it by more than one.
    const int afterSecond = heard;
    auto third = start("Veltrask");
    EXPECT_TRUE(heardWithin(afterSecond + 1)) << "a third start went unheard";
    // The lock file only ever carries the last knock.
    EXPECT_LE(fs::file_size(fs::path(dir_) / "Veltrask.lock"), 1u);
}

TEST_F(SingleInstance, TheLockGoesWithItsHolder) {
    auto first = start("Veltrask");
    // Destroying the guard closes its descriptor, and that releases the lock.
    first.reset();
    EXPECT_FALSE(start("Veltrask")->guard->anotherCopyRuns());
}

TEST_F(SingleInstance, NamesAreCaseSensitive) {
    // A short title goes into the file name unchanged, so these two lock tray.lock and Tray.lock.
    auto lower = start("tray");
    auto upper = start("Tray");
    EXPECT_FALSE(lower->guard->anotherCopyRuns());
    EXPECT_FALSE(upper->guard->anotherCopyRuns());
}

TEST_F(SingleInstance, AnExplicitNameWinsUnlessItBeginsWithASpace) {
    auto first = start("Veltrask");
    platform::SingleInstanceGuard named;
    named.lockName = "Other";
    named.applicationTitle = "Veltrask";
    named.setEnabled(true);
    EXPECT_FALSE(named.anotherCopyRuns());
    platform::SingleInstanceGuard spaced;
    spaced.lockName = " Other";
    spaced.applicationTitle = "Veltrask";
    spaced.setEnabled(true);
    // A lock named " Other" would be free, so true here shows that the title was used, whose lock
    // `first` holds.
    EXPECT_TRUE(spaced.anotherCopyRuns());
}

TEST_F(SingleInstance, EnablingTwiceChecksOnce) {
    auto first = start("Veltrask");
    auto second = start("Veltrask");
    // The guard is already enabled, so this must not run the check, and with it endThisCopy,
    // again.
    second->guard->setEnabled(true);
    EXPECT_EQ(second->ended, 1);
}

TEST_F(SingleInstance, AChildProgramDoesNotInheritTheLock) {
    auto first = start("Veltrask");
    // The pipe's write end closes when the child has run exec: from then on
    // only the exec'd program could still hold an inherited lock.
    int execDone[2];
    ASSERT_EQ(pipe2(execDone, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        execlp("sleep", "sleep", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // The parent's own write end has to go too, or the read below would never see the end of the
    // pipe.
    close(execDone[1]);
    char byte;
    // Blocks until the last write end is closed, then returns 0 without a byte.
    EXPECT_EQ(read(execDone[0], &byte, 1), 0);
    close(execDone[0]);
    // The child is still sleeping at this point. An inherited descriptor would share the lock and
    // keep it held after this guard has closed its own.
    first.reset();
    EXPECT_FALSE(start("Veltrask")->guard->anotherCopyRuns());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(SingleInstance, AKilledCopyDoesNotBlockTheNextStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Made after the fork, so the lock belongs to the child alone and only its end can release
        // it.
        platform::SingleInstanceGuard guard;
        guard.applicationTitle = "Veltrask";
        guard.setEnabled(true);
        // Sent after the check, so the parent goes on only once the child's lock has been taken or
        // refused.
        [[maybe_unused]] auto n = write(ready[1], guard.anotherCopyRuns() ? "n" : "y", 1);
        pause();
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    EXPECT_TRUE(start("Veltrask")->guard->anotherCopyRuns());
    kill(child, SIGKILL);
    // Waits until the child has really ended; right after the kill alone, its descriptor might
    // still be open and the lock still held.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(start("Veltrask")->guard->anotherCopyRuns());
}

TEST_F(SingleInstance, AnUnsafeRuntimeDirectoryFallsBackToAPrivateFolder) {
    // Group and others now have rights (0777 & 077 is 077, not 0), so lockDirectory passes this
    // folder over.
    chmod(dir_.c_str(), 0777);
    const std::string chosen = platform::lockDirectory();
    EXPECT_NE(chosen, dir_);
    struct stat st {};
    ASSERT_EQ(stat(chosen.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(SingleInstance, EveryTitleLengthGetsALockOfItsOwn) {
    // The lengths lie around the limit: of 255 bytes for a file name ".lock" takes 5, so a title
    // of 250 is used whole and one of 251 is cut and given a digest.
    for (std::size_t length : {1u, 249u, 250u, 251u, 255u, 256u, 400u}) {
        SCOPED_TRACE(length);
        const std::string title(length, 'v');
        auto first = start(title);
        EXPECT_FALSE(first->guard->anotherCopyRuns());
        EXPECT_TRUE(start(title)->guard->anotherCopyRuns());
        // Long titles that differ only past the cut still name different locks.
        EXPECT_FALSE(start(title + "x")->guard->anotherCopyRuns());
    }
}

// Without a runtime folder the lock goes to the shared temporary folder,
// where another user may have made our folder's name first.
class LockFolderWithoutRuntimeDir : public SingleInstance {
protected:
    // Points TMPDIR and HOME into the test's own folder, so that the search through the fallbacks
    // stays inside it.
    void SetUp() override {
        SingleInstance::SetUp();
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", dir_.c_str(), 1);
        home_ = dir_ + "/home";
        fs::create_directory(home_);
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        // The name lockDirectory will try under TMPDIR; the tests make it first, in the place of
        // another user.
        taken_ = dir_ + "/veltrask-" + std::to_string(geteuid());
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        setenv("HOME", savedHome_.c_str(), 1);
        SingleInstance::TearDown();
    }
    std::string home_, taken_;
    // Read when the fixture is constructed, before SetUp changes HOME.
    std::string savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "/root";
};

TEST_F(LockFolderWithoutRuntimeDir, AFolderThatIsNotPrivatelyOursIsPassedOver) {
    enum class Taken { OpenToAll, OtherOwner, LinkToOurs };
    for (Taken how : {Taken::OpenToAll, Taken::OtherOwner, Taken::LinkToOurs}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Clears what the previous round left; for a link this removes the link and not the folder
        // it points to.
        fs::remove_all(taken_);
        fs::remove_all(home_ + "/.cache");
        if (how == Taken::LinkToOurs) {
            const std::string ours = dir_ + "/ours";
            fs::create_directory(ours);
            // The target would pass the owner and mode checks, so the link is refused only because
            // lstat looks at the link itself.
            chmod(ours.c_str(), 0700);
            fs::create_directory_symlink(ours, taken_);
        } else {
            ASSERT_EQ(mkdir(taken_.c_str(), 0777), 0);
            // mkdir's mode is cut by the umask (0777 under 022 gives 0755), so the wanted mode is
            // set explicitly.
            chmod(taken_.c_str(), how == Taken::OpenToAll ? 0777 : 0700);
            // Giving a folder away takes privileges; where chown fails, the round is skipped.
            if (how == Taken::OtherOwner && chown(taken_.c_str(), 65534, 65534) != 0) continue;
        }
        const std::string chosen = platform::lockDirectory();
        ASSERT_FALSE(chosen.empty());
        EXPECT_NE(chosen, taken_);
        struct stat st {};
        ASSERT_EQ(lstat(chosen.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
        EXPECT_EQ(st.st_uid, geteuid());
        auto first = start("Veltrask");
        EXPECT_FALSE(first->guard->anotherCopyRuns());
        EXPECT_TRUE(start("Veltrask")->guard->anotherCopyRuns());
    }
}

TEST_F(LockFolderWithoutRuntimeDir, NoPrivatePlaceAtAllIsReportedNotSilent) {
    ASSERT_EQ(mkdir(taken_.c_str(), 0777), 0);
    chmod(taken_.c_str(), 0777);
    // A relative HOME counts as unset. With the temporary folder's name taken and no
    // XDG_CACHE_HOME, lockDirectory has nowhere left and returns "".
    setenv("HOME", "relative/home", 1);
    platform::SingleInstanceGuard guard;
    guard.applicationTitle = "Veltrask";
    EXPECT_THROW(guard.setEnabled(true), util::AppError);
    // The flag is set before the throw, so it can still be read after the exception.
    EXPECT_TRUE(guard.anotherCopyRuns());
}

}  // namespace
