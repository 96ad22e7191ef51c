#include <windows.h>

#include "platform/instance/lock_name.h"
#include "platform/instance/single_instance_guard.h"
#include "util/wide_text_windows.h"

namespace platform {
namespace {

// The mutex's name in the session's own namespace ("Local\"), so each signed-in
// user runs a copy. A name holds no backslash and fits MAX_PATH.
std::wstring mutexName(const std::string& title) {
    return L"Local\\veltrask-" + util::widen(lockNameFor(title, 200, '\\'));
}

}  // namespace

SingleInstanceGuard::~SingleInstanceGuard() {
    if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

void SingleInstanceGuard::runCheck() {
    const std::string name = chosenLockName();
    // The mutex is not inherited by programs we start (the browser for "About").
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName(name).c_str());
    const DWORD error = GetLastError();
    if (mutex != nullptr && error != ERROR_ALREADY_EXISTS) {
        mutex_ = mutex;
        return;
    }
    // It exists (or another object holds its name): another copy runs.
    if (mutex != nullptr) CloseHandle(mutex);

    anotherCopy_ = true;
    if (onAnotherCopyFound) onAnotherCopyFound();
    if (bringRunningCopyForward && bringForward) bringForward(name);
    if (endThisCopy) endThisCopy();
}

}  // namespace platform
