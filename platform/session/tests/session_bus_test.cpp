/*
 * Checks which bus address keepFromStartingASessionBus puts in the environment when the runtime
 * folder holds a listening socket, a plain file or nothing, and when a bus is already named. The
 * fixture changes the variables of the test process itself, so SetUp saves them before the change
 * and TearDown puts them back.
 */
#include "platform/session/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A runtime folder for the test, named in XDG_RUNTIME_DIR, with the session
// bus variable unset; both are put back afterwards.
class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/veltrask bus test-XXXXXX";  // a space: escaped in the address
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array.
        runtime_ = mkdtemp(folder);
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = v;
        if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldBus_ = v;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override {
        if (socket_ >= 0) close(socket_);
        fs::remove_all(runtime_);
        restore("XDG_RUNTIME_DIR", oldRuntime_);
        restore("DBUS_SESSION_BUS_ADDRESS", oldBus_);
    }
    static void restore(const char* name, const std::string& value) {
        // A saved value is empty when the variable was not set, so empty means unset here.
        if (value.empty()) unsetenv(name); else setenv(name, value.c_str(), 1);
    }
    // A listening socket at <runtime>/bus, as a bus daemon makes it.
    void listenAtBus() {
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = runtime_ + "/bus";
        // One byte is held back so that the zeroed structure still ends the path with a null.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Nothing accepts connections: the code under test looks only at the file's type and
        // owner.
        ASSERT_EQ(listen(socket_, 1), 0);
    }
    std::string named() const {
        const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return v ? v : "";
    }

    std::string runtime_, oldRuntime_, oldBus_;
    int socket_ = -1;
};

TEST_F(SessionBusTest, TheUsersBusInTheRuntimeFolderIsNamedWhenNoneIs) {
    listenAtBus();
    platform::keepFromStartingASessionBus();
    std::string escaped = runtime_;
    // The space is the only character of this path that needs escaping: "/tmp/veltrask bus test-"
    // becomes "/tmp/veltrask%20bus%20test-".
    for (std::size_t at; (at = escaped.find(' ')) != std::string::npos;) escaped.replace(at, 1, "%20");
    EXPECT_EQ(named(), "unix:path=" + escaped + "/bus");
    EXPECT_TRUE(platform::sessionBusNamed());
}

TEST_F(SessionBusTest, NoBusIsNamedWithoutASocketThere) {
    platform::keepFromStartingASessionBus();  // nothing there
    EXPECT_EQ(named(), "disabled:");
    EXPECT_FALSE(platform::sessionBusNamed());

    // Otherwise the value left by the first call could satisfy the check below by itself.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The temporary stream closes at the end of this statement, so the file is there for the call;
    // it has the right owner but is not a socket.
    std::ofstream(runtime_ + "/bus") << "not a socket";
    platform::keepFromStartingASessionBus();
    EXPECT_EQ(named(), "disabled:");
}

TEST_F(SessionBusTest, ABusAlreadyNamedIsKept) {
    // With a usable socket in the runtime folder, the test shows that the address already named
    // takes precedence.
    listenAtBus();
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/other", 1);
    platform::keepFromStartingASessionBus();
    EXPECT_EQ(named(), "unix:path=/run/other");
}

}  // namespace
