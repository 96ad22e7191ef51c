/*
 * Checks, creates and reads the settings file through POSIX calls, throwing an AppError that names
 * the path when creating or reading fails. The path can change between the existence check and the
 * later open, so the read tests the descriptor it holds rather than relying on the earlier answer.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/app_error.h"
#include "util/safe_write.h"
#include "util/settings_file_access.h"

namespace util {

namespace {

[[noreturn]] void throwCannotOpen(const std::string& path, int errorNumber) {
    throw AppError("Cannot open file \"" + path + "\". " + std::strerror(errorNumber));
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a missing target counts as absent. So does a
    // directory, which createEmptyFile then fails to open for writing.
    if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    if (!S_ISREG(status.st_mode)) throw AppError(notARegularFileMessage(path));
    return true;
}

void createEmptyFile(const std::string& path) {
    // The file comes to hold the sealed password: its owner's only.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0 || ::close(fd) != 0) throw AppError(cannotCreateFileMessage(path, errno));
}

std::string notARegularFileMessage(const std::string& path) {
    return "Cannot create file \"" + path + "\". It is not a regular file";
}

std::string loadFile(const std::string& path) {
    // Non-blocking open, then a second look: a FIFO put in its place
    // meanwhile must not hold the user-interface thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throwCannotOpen(path, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw AppError(notARegularFileMessage(path));
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        // A read may return fewer bytes than asked for; only a count of 0 means the end.
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the cause is saved first.
            const int error = errno;
            ::close(fd);
            throwCannotOpen(path, error);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

}  // namespace util
