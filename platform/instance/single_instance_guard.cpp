#include "platform/instance/single_instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/instance/lock_directory.h"

namespace platform {

TXJustOne::~TXJustOne() {
    if (lockFd_ >= 0) close(lockFd_);
}

void TXJustOne::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) runCheck();
}

void TXJustOne::runCheck() {
    const std::string name = (ApplicationTitle.empty() || ApplicationTitle.front() == ' ')
                                 ? applicationTitleFallback
                                 : ApplicationTitle;
    const std::string dir = lockDirectory();
    bool locked = false;
    if (!dir.empty()) {
        const std::string path = dir + "/" + name + ".lock";
        // O_CLOEXEC: a program we start (the browser for "About") must not
        // inherit the lock and keep it after we end.
        lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ >= 0) locked = flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    }
    if (locked) return;

    anotherCopy_ = true;
    if (AlreadyExist) AlreadyExist();
    if (SwitchToPrevious && bringForward) bringForward(name);
    if (endThisCopy) endThisCopy();
}

}  // namespace platform
