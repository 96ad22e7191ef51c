#pragma once

#include <functional>
#include <memory>
#include <string>

#ifndef _WIN32
#include <QFileSystemWatcher>
#endif

namespace platform {

// Lets one copy of the program run per user session. On Linux the lock is a
// file named after the application title in the user's lock directory, held
// with flock; on Windows it is a named mutex in the session's namespace. The
// system drops either when the holder ends, even after a crash.
class SingleInstanceGuard {
public:
    SingleInstanceGuard() = default;
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Name of the lock; the application title is used when this is empty
    // or begins with a space.
    std::string lockName;
    std::string applicationTitle;
    bool bringRunningCopyForward = true;

    // Raised in a copy that finds another one running (may stay empty).
    std::function<void()> onAnotherCopyFound;
    // Brings forward a window of the running copy titled with the name.
    std::function<void(const std::string& title)> bringForward;
    // Makes this copy end before it shows anything.
    std::function<void()> endThisCopy;
    // Raised in the running copy, from its event loop, when a later copy
    // has started and found it (Linux: the later copy writes to the lock
    // file the running one holds). Set before the check runs.
    std::function<void()> onLaterCopyStarted;

    // Turning it on runs the check; setting the value it has does nothing.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // True when the check found another copy (or could not take the lock).
    bool anotherCopyRuns() const { return anotherCopy_; }

private:
    // Done the system's way, in the Linux or the Windows file.
    void runCheck();
    std::string chosenLockName() const;

    bool enabled_ = false;
    bool anotherCopy_ = false;
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int lockFd_ = -1;
    std::unique_ptr<QFileSystemWatcher> laterCopies_;
#endif
};

}  // namespace platform
