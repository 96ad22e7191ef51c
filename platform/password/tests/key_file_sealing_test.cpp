// Sealing where no Secret Service answers: the key lives in a private key file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/password/password.h"
#include "platform/password/tests/test_environment.h"
#include "util/app_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Status = OpenedPassword::Status;
using testing::ScopedEnv;
using testing::TempDir;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

class KeyFileSealing : public ::testing::Test {
protected:
    // Points the configuration directory at a fresh folder under the test's home.
    fs::path useConfig(const std::string& name) {
        const fs::path config = home.path() / name;
        config_.emplace("XDG_CONFIG_HOME", config.string());
        return config;
    }
    static fs::path keyFileIn(const fs::path& config) {
        return config / "veltrask" / "password.key";
    }

    // A usual umask, so that the modes checked are the ones the store sets itself.
    struct ScopedUmask {
        mode_t old = ::umask(022);
        ~ScopedUmask() { ::umask(old); }
    } umask;
    TempDir home;
    ScopedEnv homeEnv{"HOME", home.path().string()};
    ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", ""};

private:
    std::optional<ScopedEnv> config_;
};

TEST_F(KeyFileSealing, RoundTripMakesOnePrivateKeyFile) {
    const fs::path config = useConfig("config");
    const std::string password = "pa ss&#%word";

    const std::string first = sealPassword(password);
    EXPECT_TRUE(first.starts_with("{veltrask-sealed-1}key-file:")) << first;
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);

    const OpenedPassword opened = openPassword(first);
    EXPECT_EQ(opened.status, Status::Opened);
    EXPECT_EQ(opened.plain, password);

    const fs::path keyFile = keyFileIn(config);
    EXPECT_TRUE(S_ISREG(modeOf(keyFile)));
    EXPECT_EQ(modeOf(keyFile) & 07777, 0600u);
    EXPECT_EQ(modeOf(keyFile.parent_path()) & 07777, 0700u);
    EXPECT_EQ(modeOf(config) & 07777, 0700u);
    const std::string key = readFile(keyFile);

    // A fresh nonce each time, the same key: both seals open, the key file stays as it was.
    const std::string second = sealPassword(password);
    EXPECT_NE(second, first);
    EXPECT_EQ(openPassword(second).plain, password);
    EXPECT_EQ(readFile(keyFile), key);
    EXPECT_EQ(std::distance(fs::directory_iterator(keyFile.parent_path()), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(KeyFileSealing, EmptyPasswordStaysEmptyAndMakesNoKey) {
    const fs::path config = useConfig("config");
    EXPECT_EQ(sealPassword(""), "");
    const OpenedPassword opened = openPassword("");
    EXPECT_EQ(opened.status, Status::Plain);
    EXPECT_EQ(opened.plain, "");
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(KeyFileSealing, KeyFileFallsBackToHomeConfigWhenXdgConfigHomeIsNotUsable) {
    const std::optional<std::string> values[] = {std::nullopt, "", "relative/config"};
    const fs::path workDir = fs::current_path();
    fs::current_path(home.path());
    for (const auto& value : values) {
        SCOPED_TRACE(value.value_or("(unset)"));
        ScopedEnv xdg("XDG_CONFIG_HOME", value);
        const std::string sealed = sealPassword("secret");
        EXPECT_EQ(openPassword(sealed).plain, "secret");
        EXPECT_TRUE(fs::is_regular_file(keyFileIn(home.path() / ".config")));
        EXPECT_FALSE(fs::exists(home.path() / "relative"));
    }
    fs::current_path(workDir);
}

TEST_F(KeyFileSealing, AnotherUsersKeyOrAMissingKeyCannotOpen) {
    const fs::path mine = useConfig("mine");
    const std::string sealed = sealPassword("secret");

    useConfig("theirs");
    sealPassword("their own password");  // makes a key of their own
    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
    EXPECT_EQ(openPassword(sealed).plain, "");

    const fs::path empty = useConfig("empty");
    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
    EXPECT_FALSE(fs::exists(empty)) << "opening never makes a key";

    useConfig("mine");
    EXPECT_EQ(openPassword(sealed).status, Status::Opened);
    fs::remove(keyFileIn(mine));
    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
}

// A key file that is not the user's private regular file is not used: opening reports the
// store as unavailable (the key may be fine once the file is put right), sealing fails with
// an error that names the file but not the password, and the file is left alone.
TEST_F(KeyFileSealing, RefusedKeyFileIsNeitherUsedNorReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& keyFile)> spoil;
        bool needsRoot;
    };
    const Case cases[] = {
        {"readable by others (0644)",
         [](const fs::path& f) { fs::permissions(f, fs::perms(0644)); }, false},
        {"readable by the group (0640)",
         [](const fs::path& f) { fs::permissions(f, fs::perms(0640)); }, false},
        {"symbolic link to a private key file",
         [](const fs::path& f) {
             fs::rename(f, f.string() + ".real");
             fs::create_symlink(f.filename().string() + ".real", f);
         },
         false},
        {"directory", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }, false},
        {"named pipe", [](const fs::path& f) { fs::remove(f), ::mkfifo(f.c_str(), 0600); }, false},
        {"owned by another user",
         [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0); }, true},
    };
    const std::string password = "hunter2-refused";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a file away
        const fs::path keyFile = keyFileIn(useConfig(std::string("refused-") + c.name));
        const std::string sealed = sealPassword(password);
        const std::string keyBefore = readFile(keyFile);
        c.spoil(keyFile);

        EXPECT_EQ(openPassword(sealed).status, Status::StoreUnavailable);
        try {
            sealPassword(password);
            ADD_FAILURE() << "sealing with a refused key file succeeded";
        } catch (const util::AppError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(keyFile.string()), std::string::npos) << text;
            EXPECT_EQ(text.find(password), std::string::npos) << text;
        }
        if (fs::is_symlink(keyFile)) {
            EXPECT_EQ(readFile(keyFile.string() + ".real"), keyBefore);
        } else if (fs::is_regular_file(keyFile)) {
            EXPECT_EQ(readFile(keyFile), keyBefore);
        }
    }
}

TEST_F(KeyFileSealing, DamagedKeyFileCannotOpenAndIsNotReplaced) {
    const std::string contents[] = {
        "not a key\n",
        "",
        std::string(42, 'A') + "\n",  // valid base64, one byte short of a key
        std::string(44, 'A') + "\n",  // valid base64, one byte too long
        std::string(43, 'A') + "=\n",
    };
    int number = 0;
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        const fs::path keyFile = keyFileIn(useConfig("damaged-" + std::to_string(++number)));
        const std::string sealed = sealPassword("secret");
        std::ofstream(keyFile, std::ios::trunc) << content;

        EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
        EXPECT_THROW(sealPassword("secret"), util::AppError);
        EXPECT_EQ(readFile(keyFile), content);
    }
}

}  // namespace
}  // namespace platform
