#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "util/app_error.h"
#include "util/safe_write.h"
#include "util/wide_text_windows.h"

namespace util {

namespace {

[[noreturn]] void throwCannotCreate(const std::string& path, DWORD error) {
    throw AppError("Cannot create file \"" + path + "\". " + windowsErrorText(error));
}

// The prefix of our temporary files' names: ".<name>.tmp-<pid>-<random>".
std::wstring temporaryPrefix(const std::wstring& baseName) {
    return L"." + baseName + L".tmp-";
}

// Both separators count: the program's own paths use "/", the system's "\".
std::size_t lastSeparator(const std::wstring& path) {
    return path.find_last_of(L"/\\");
}

std::wstring directoryOf(const std::wstring& path) {
    const auto slash = lastSeparator(path);
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring fileNameOf(const std::wstring& path) {
    const auto slash = lastSeparator(path);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // A failing close can mean lost data: its result counts.
    bool close() {
        if (!valid()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
public:
    ~TemporaryFile() {
        file_.close();
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }

    // Creates a file of a fresh name in directory; returns 0 or the Win32 error.
    DWORD create(const std::wstring& directory, const std::wstring& baseName) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::wstring candidate = directory + L"\\" + temporaryPrefix(baseName) +
                                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(random() & 0xffffffffu);
            // Write-through: every write reaches the disk before WriteFile returns.
            HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                file_.reset(h);
                path_ = candidate;
                return 0;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) return GetLastError();
        }
        return ERROR_FILE_EXISTS;
    }

    HANDLE handle() const { return file_.get(); }
    const std::wstring& path() const { return path_; }
    DWORD close() { return file_.close() ? 0 : GetLastError(); }
    void release() { path_.clear(); }

private:
    Handle file_;
    std::wstring path_;
};

DWORD writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

// A save cut short by the end of its process leaves its temporary file:
// remove those of processes that are gone.
void removeStaleTemporaries(const std::wstring& directory, const std::wstring& baseName) {
    const std::wstring prefix = temporaryPrefix(baseName);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((directory + L"\\" + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring rest = std::wstring(found.cFileName).substr(prefix.size());
        const auto dash = rest.find(L'-');
        if (dash == 0 || dash == std::wstring::npos ||
            rest.find_first_not_of(L"0123456789-") != std::wstring::npos ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        const DWORD pid = std::wcstoul(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid == 0 || pid == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process != nullptr) {
            const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue;  // a process we may not look at is taken for running
        }
        DeleteFileW((directory + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Where no temporary file can be made beside the file, the file is
// rewritten where it stands: every write checked, the length set, flushed.
DWORD writeInPlace(const std::wstring& target, std::string_view bytes) {
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.valid()) return GetLastError();
    DWORD error = writeAll(file.get(), bytes);
    if (error == 0 && !SetEndOfFile(file.get())) error = GetLastError();
    if (error == 0 && !FlushFileBuffers(file.get())) error = GetLastError();
    if (!file.close() && error == 0) error = GetLastError();
    return error;
}

}  // namespace

std::string cannotCreateFileMessage(const std::string& path, int errorNumber) {
    return "Cannot create file \"" + path + "\". " + std::strerror(errorNumber);
}

void writeFileSafely(const std::string& path, std::string_view bytes) {
    const std::wstring target = widen(path);
    const std::wstring directory = directoryOf(target);

    // A read-only file stays as it is, as on Linux.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        throwCannotCreate(path, ERROR_ACCESS_DENIED);
    removeStaleTemporaries(directory, fileNameOf(target));

    TemporaryFile temporary;
    DWORD error = temporary.create(directory, fileNameOf(target));
    if (error == ERROR_ACCESS_DENIED && exists) {
        error = writeInPlace(target, bytes);
        if (error != 0) throwCannotCreate(path, error);
        return;
    }
    if (error == 0) error = writeAll(temporary.handle(), bytes);
    if (error == 0 && !FlushFileBuffers(temporary.handle())) error = GetLastError();
    if (error == 0) error = temporary.close();
    // The replace is one step, and write-through: it has reached the disk when the call returns.
    if (error == 0 && !MoveFileExW(temporary.path().c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) throwCannotCreate(path, error);
    temporary.release();
}

}  // namespace util
