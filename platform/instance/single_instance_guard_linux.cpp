#include "platform/instance/single_instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFileSystemWatcher>
#include <QString>

#include "platform/instance/lock_directory.h"
#include "platform/instance/lock_name.h"
#include "util/app_error.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// The lock file's name: its length within the file system's limit on a name.
std::string lockFileName(const std::string& title) {
    constexpr std::size_t kNameMax = 255;
    const std::string suffix = ".lock";
    return lockNameFor(title, kNameMax - suffix.size(), '/') + suffix;
}

}  // namespace

SingleInstanceGuard::~SingleInstanceGuard() {
    if (lockFd_ >= 0) close(lockFd_);
}

void SingleInstanceGuard::runCheck() {
    const std::string name = chosenLockName();
    const std::string dir = lockDirectory();
    if (dir.empty()) {
        // Nowhere private to keep the lock: say so rather than end in silence.
        anotherCopy_ = true;
        throw util::AppError(
            "No private folder for the single-instance lock: set XDG_RUNTIME_DIR, or make sure "
            "the cache folder in your home folder can be written");
    }
    bool locked = false;
    const std::string path = dir + "/" + lockFileName(name);
    {
        // O_CLOEXEC: a program we start (the browser for "About") must not
        // inherit the lock and keep it after we end.
        lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ >= 0) locked = flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    }
    if (locked) {
        if (onLaterCopyStarted) {
            laterCopies_ =
                std::make_unique<QFileSystemWatcher>(QStringList{QString::fromStdString(path)});
            QObject::connect(laterCopies_.get(), &QFileSystemWatcher::fileChanged,
                             util::guarded([this] { onLaterCopyStarted(); }));
        }
        return;
    }

    anotherCopy_ = true;
    // Tells the running copy, which watches its lock file; the file's
    // content means nothing, so it never grows past one byte.
    if (lockFd_ >= 0 && ftruncate(lockFd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = write(lockFd_, "\n", 1);
    }
    if (onAnotherCopyFound) onAnotherCopyFound();
    if (bringRunningCopyForward && bringForward) bringForward(name);
    if (endThisCopy) endThisCopy();
}

}  // namespace platform
