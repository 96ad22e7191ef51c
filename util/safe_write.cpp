#include "util/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "util/app_error.h"

namespace util {

namespace {

[[noreturn]] void throwCannotCreate(const std::string& path, int errorNumber) {
    throw AppError(cannotCreateFileMessage(path, errorNumber));
}

// The prefix of our temporary files' names: ".<name>.tmp-<pid>-<random>".
std::string temporaryPrefix(const std::string& baseName) {
    return "." + baseName + ".tmp-";
}

// The file that really gets replaced: the target of a symbolic link, so that the link
// itself survives the rename.
std::string resolveTarget(const std::string& path) {
    struct stat linkStatus {};
    if (::lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) throwCannotCreate(path, errno);
    return resolved;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // Creates a file of a fresh name in directory; returns 0 or the error number.
    int create(const std::string& directory, const std::string& baseName) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = directory + "/" + temporaryPrefix(baseName) +
                                          std::to_string(::getpid()) + "-" +
                                          std::to_string(random() & 0xffffffffu);
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         kPrivateFileMode);
            if (fd_ >= 0) {
                path_ = candidate;
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Closes the descriptor; a failing close can mean lost data on some file systems.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

    // After a successful rename the name belongs to the target.
    void release() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Gives the new file the old one's owner (when allowed) and its permission bits
// within the private mode. Returns 0, or the error number when the old file exists
// but cannot be examined.
int copyAttributes(const std::string& target, int fd) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return errno;
        // A new file: exactly the private mode, so that a strict umask cannot
        // leave its owner unable to write it next time.
        return ::fchmod(fd, kPrivateFileMode) == 0 ? 0 : errno;
    }
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged process may give a file away; the file then stays ours.
        }
    }
    if (::fchmod(fd, old.st_mode & kPrivateFileMode) != 0) return errno;
    return 0;
}

// Makes the rename itself durable. Best effort: the new bytes are already in place,
// and some file systems refuse fsync on a directory.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A save cut short by the end of its process (a kill, a crash, a power cut)
// leaves its temporary file: remove those of processes that are gone.
void removeStaleTemporaries(const std::string& directory, const std::string& baseName) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const std::string prefix = temporaryPrefix(baseName);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789-") != std::string::npos) {
            continue;
        }
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = directory + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// True when the file's owner or mode forbids us to write it. The mode is
// looked at even for a privileged user: a read-only file stays read-only.
bool writeForbidden(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return false;  // a new file
    return ::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

// Where no temporary file can be made beside the file, the file is
// rewritten where it stands: every write checked, the length set, synced.
int writeInPlace(const std::string& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    // Narrowed to the private mode before the bytes go in; a file of another
    // owner that we may write keeps its mode.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid())
        ::fchmod(fd, st.st_mode & kPrivateFileMode);
    int error = writeAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::string cannotCreateFileMessage(const std::string& path, int errorNumber) {
    return "Cannot create file \"" + path + "\". " + std::strerror(errorNumber);
}

void writeFileSafely(const std::string& path, std::string_view bytes) {
    const std::string target = resolveTarget(path);
    const std::string directory = directoryOf(target);

    if (writeForbidden(target)) throwCannotCreate(path, EACCES);
    removeStaleTemporaries(directory, fileNameOf(target));

    TemporaryFile temporary;
    int error = temporary.create(directory, fileNameOf(target));
    if (error == EACCES || error == EPERM) {
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            error = writeInPlace(target, bytes);
            if (error != 0) throwCannotCreate(path, error);
            return;
        }
    }
    if (error == 0) error = copyAttributes(target, temporary.fd());
    if (error == 0) error = writeAll(temporary.fd(), bytes);
    if (error == 0 && ::fsync(temporary.fd()) != 0) error = errno;
    if (error == 0) error = temporary.close();
    if (error == 0 && ::rename(temporary.path().c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) throwCannotCreate(path, error);

    temporary.release();
    syncDirectory(directory);
}

}  // namespace util
