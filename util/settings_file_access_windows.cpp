/*
 * Backs the settings file routine with Win32 calls on widened paths: attributes and a handle query
 * decide whether a file is there, then a file is created empty or read whole. FileHandle owns the
 * handles, so the throws in the middle of a function still close them.
 */
#include <windows.h>

#include "util/app_error.h"
#include "util/safe_write.h"
#include "util/settings_file_access.h"
#include "util/wide_text_windows.h"

namespace util {

namespace {

[[noreturn]] void throwCannotOpen(const std::string& path, DWORD error) {
    throw AppError("Cannot open file \"" + path + "\". " + windowsErrorText(error));
}

// Closes the handle when it goes out of scope.
struct FileHandle {
    // INVALID_HANDLE_VALUE stands for a failed open, and the destructor then has nothing to close.
    HANDLE handle;
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

}  // namespace

bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Devices ("NUL", "COM1") answer with attributes too; only a disk file is a file.
    FileHandle file{CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr)};
    // A failed open does not make the file missing: it still counts as existing, and loadFile's
    // own open reports an error if the file cannot be read.
    if (file.handle != INVALID_HANDLE_VALUE && GetFileType(file.handle) != FILE_TYPE_DISK)
        throw AppError(notARegularFileMessage(path));
    return true;
}

void createEmptyFile(const std::string& path) {
    // OPEN_ALWAYS opens an existing file without truncating it, whereas CREATE_ALWAYS would empty
    // it.
    FileHandle file{CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        throw AppError("Cannot create file \"" + path + "\". " + windowsErrorText(GetLastError()));
    }
}

std::string notARegularFileMessage(const std::string& path) {
    return "Cannot create file \"" + path + "\". It is not a regular file";
}

std::string loadFile(const std::string& path) {
    // Sharing read, write and delete lets other processes keep the file open, or rename or delete
    // it, during the read.
    FileHandle file{CreateFileW(widen(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) throwCannotOpen(path, GetLastError());
    if (GetFileType(file.handle) != FILE_TYPE_DISK) throw AppError(notARegularFileMessage(path));
    std::string bytes;
    char buffer[4096];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &count, nullptr))
            throwCannotOpen(path, GetLastError());
        // A successful ReadFile with a count of 0 marks the end of a disk file.
        if (count == 0) break;
        bytes.append(buffer, count);
    }
    return bytes;
}

}  // namespace util
