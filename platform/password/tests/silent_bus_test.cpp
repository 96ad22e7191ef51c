// A session bus that takes the connection but never answers must not hold the program up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/password/key_file_key_store.h"
#include "platform/password/module_key_store.h"
#include "platform/password/sealing.h"
#include "platform/password/secret_service_key_store.h"
#include "platform/password/tests/test_environment.h"

namespace platform {
namespace {

using Status = OpenedPassword::Status;
using testing::ScopedEnv;
using testing::TempDir;

// A Unix socket that listens and never accepts: a client's connect succeeds, its first
// read waits forever.
class SilentSocket {
public:
    explicit SilentSocket(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 4) != 0) {
            ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
        }
    }
    ~SilentSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

private:
    int fd_ = -1;
};

TEST(SilentSessionBus, SecretServiceGivesUpAndTheKeyFileIsUsed) {
    TempDir home;
    const std::filesystem::path socket = home.path() / "bus";
    SilentSocket bus(socket);
    ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string());

    SecretServiceKeyStore secretService(std::chrono::milliseconds(300));
    KeyFileKeyStore keyFile(home.path() / "config" / "veltrask");
    const KeyStores stores{secretService, keyFile};

    const std::string sealed = sealPassword("secret", stores);
    EXPECT_TRUE(sealed.starts_with("{veltrask-sealed-1}key-file:")) << sealed;
    EXPECT_EQ(openPassword(sealed, stores).plain, "secret");

    const KeyLookup lookup = secretService.find();
    EXPECT_EQ(lookup.status, KeyLookup::Status::Unavailable);
    EXPECT_EQ(lookup.reason, "the Secret Service did not answer in time");
}

// The store as the program makes it: its wait ends well within the shortest
// poll period, so the user-interface thread is never held for a tick or more.
TEST(SilentSessionBus, TheProgramsOwnLimitEndsTheWaitWithinAPollPeriod) {
    TempDir home;
    const std::filesystem::path socket = home.path() / "bus";
    SilentSocket bus(socket);
    ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string());

    const auto started = std::chrono::steady_clock::now();
    const KeyLookup lookup = ModuleKeyStore().find();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(lookup.reason, "the Secret Service did not answer in time");
    EXPECT_LT(waited, std::chrono::seconds(2));
}

}  // namespace
}  // namespace platform
