/*
 * Keeps one key as a line of text in a file and reports failures as lookup results with a reason.
 * Reading opens the file first, then checks type, owner and mode on the open descriptor before it
 * reads a byte. Creating first makes and checks the directory, then tries reading, and makes a key
 * only when the file is missing. A new key is written and synced under a temporary name, then
 * linked to its final one; if that name is already taken, the existing file is read instead. The
 * text form of the key is wiped after use on both paths.
 */
#include "platform/password/key_file_key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/home_folder_linux.h"

namespace platform {

namespace {

// A key file is a short line of base64; anything longer is not ours.
constexpr std::size_t kMaxKeyFileSize = 128;

std::filesystem::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return {};  // unset, empty or relative: not usable
    return value;
}

std::string quoted(const std::filesystem::path& path) {
    std::string text = "\"";
    text += path.string();
    text += '"';
    return text;
}

std::string errnoText(int error) {
    return std::strerror(error);
}

// Owns one descriptor and closes it when the scope ends, so the early returns of find() and
// create() leak nothing. Copying is barred, as two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting whether the last writes reached the file.
    bool close() {
        const int fd = fd_;
        // Cleared so that the destructor does not close the number again, which may by then belong
        // to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Makes the directory and any missing parents, owner-only.
bool makeDirectories(const std::filesystem::path& directory) {
    // EEXIST also comes back for a plain file of that name, so findOrCreate() checks the type
    // afterwards.
    if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) return true;
    // ENOENT means a parent is missing. With ~/.config absent, making ~/.config/veltrask fails
    // this way, the recursive call makes ~/.config, and the second mkdir then succeeds. A path
    // with nothing below the root ends the recursion.
    if (errno != ENOENT || !directory.has_relative_path()) return false;
    return makeDirectories(directory.parent_path()) &&
           (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST);
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Reads at most limit bytes; false on a read error.
bool readAtMost(int fd, std::string& text, std::size_t limit) {
    // One byte more than the limit, so that a file that is too long shows: with a limit of 128, a
    // file of 500 bytes gives 129 bytes and not a cut text of 128 that looks whole.
    text.assign(limit + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return true;
}

}  // namespace

KeyFileKeyStore::KeyFileKeyStore(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

std::filesystem::path KeyFileKeyStore::defaultDirectory() {
    std::filesystem::path config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::filesystem::path home = platform::homeFolder();
        if (home.empty()) return {};
        config = home / ".config";
    }
    return config / "veltrask";
}

KeyLookup KeyFileKeyStore::find() {
    if (directory_.empty()) return KeyLookup::unavailable("no home directory holds a key file");
    const std::filesystem::path path = keyFilePath();

    // O_NOFOLLOW refuses a symbolic link; O_NONBLOCK keeps a FIFO planted there from blocking.
    FileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return KeyLookup::missing("the key file " + quoted(path) + " is gone");
        if (error == ELOOP) {
            return KeyLookup::unavailable("the key file " + quoted(path) +
                                          " is a symbolic link and is not used");
        }
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " cannot be read: " + errnoText(error));
    }

    struct stat status {};
    // fstat asks about the file already open, so replacing the path after the open cannot make the
    // checked file differ from the one read.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " is not a regular file and is not used");
    }
    if (status.st_uid != ::geteuid()) {
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " belongs to another user and is not used");
    }
    // Any permission bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600
    // and 0400 leave 0.
    if ((status.st_mode & 077) != 0) {
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " is open to other users and is not used; "
                                      "only its owner may have access (mode 600)");
    }

    std::string text;
    if (!readAtMost(file.get(), text, kMaxKeyFileSize)) {
        const int error = errno;
        util::wipe(text);
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " cannot be read: " + errnoText(error));
    }
    std::size_t length = text.size();
    // create() ends the line with a newline that is not part of the key; only one is dropped.
    if (length > 0 && text[length - 1] == '\n') --length;
    std::optional<SecretKey> key = SecretKey::fromText(text.data(), length);
    util::wipe(text);
    if (!key) return KeyLookup::damaged("the key file " + quoted(path) + " holds no valid key");
    return KeyLookup::found(*key);
}

KeyLookup KeyFileKeyStore::findOrCreate() {
    if (directory_.empty()) return KeyLookup::unavailable("no home directory holds a key file");
    if (!makeDirectories(directory_)) {
        const int error = errno;
        return KeyLookup::unavailable("the directory " + quoted(directory_) +
                                      " cannot be created: " + errnoText(error));
    }
    // Others able to write the directory could swap the key file, so such a place is refused.
    struct stat status {};
    // 022 tests just the write bits of group and others: 0755 passes, 0775 leaves 020 and is
    // refused. stat follows links, so a linked directory is judged by its target.
    if (::stat(directory_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 022) != 0) {
        return KeyLookup::unavailable("the directory " + quoted(directory_) +
                                      " is not a private directory of the user");
    }

    KeyLookup lookup = find();
    // A damaged or refused file is reported and left in place, not replaced: a new key would not
    // open what was sealed with the old one.
    if (lookup.status != KeyLookup::Status::Missing) return lookup;
    return create();
}

// Writes the new key to a private temporary file and links it into place, so the key file
// appears complete or not at all, and a key file made meanwhile by another run is kept.
KeyLookup KeyFileKeyStore::create() {
    const std::filesystem::path path = keyFilePath();
    unsigned char nameBytes[8];
    randombytes_buf(nameBytes, sizeof nameBytes);
    const std::filesystem::path temporary =
        directory_ / (".password.key." + toBase64(nameBytes, sizeof nameBytes));

    const auto cannotCreate = [&](int error) {
        return KeyLookup::unavailable("the key file " + quoted(path) +
                                      " cannot be created: " + errnoText(error));
    };

    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) return cannotCreate(errno);
    SecretKey key = SecretKey::random();
    std::string text = key.toText();
    bool written =
        writeAll(file.get(), text) && writeAll(file.get(), "\n") && ::fsync(file.get()) == 0;
    // Saved before the wiping, closing and unlinking below, which may change errno.
    int error = errno;
    util::wipe(text);
    if (written) {
        written = file.close();
        error = errno;
    }
    if (written) {
        // link fails with EEXIST when the name is taken, where rename would replace the other
        // run's key.
        written = ::link(temporary.c_str(), path.c_str()) == 0;
        error = errno;
    }
    ::unlink(temporary.c_str());
    if (!written && error == EEXIST) return find();  // another run made the key meanwhile
    if (!written) return cannotCreate(error);

    FileDescriptor directory(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());  // make the new name last
    return KeyLookup::found(key);
}

}  // namespace platform
