#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/instance/single_instance_guard.h"
#include "util/wide_text_windows.h"

namespace platform {
namespace {

// The mutex's name in the session's own namespace ("Local\"), so each signed-in
// user runs a copy. A name holds no backslash and fits MAX_PATH: a long or odd
// title is cut and followed by a digest of the whole, so titles keep apart.
std::wstring mutexName(const std::string& title) {
    std::wstring name = util::widen(title);
    bool changed = false;
    for (wchar_t& c : name) {
        if (c == L'\\') {
            c = L'_';
            changed = true;
        }
    }
    constexpr std::size_t kMaxName = 200;
    if (changed || name.size() > kMaxName) {
        std::uint64_t digest = 14695981039346656037ull;  // FNV-1a: stable from run to run
        for (unsigned char c : title) digest = (digest ^ c) * 1099511628211ull;
        wchar_t hex[17];
        std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(digest));
        name = name.substr(0, kMaxName) + L"-" + hex;
    }
    return L"Local\\veltrask-" + name;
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
