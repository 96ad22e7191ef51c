#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

// A folder of the test's own that stands for the program's folder, with the
// password key file kept in it too (no session bus: the key file is used).
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/veltrask-settings-XXXXXX";
        dir_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::filesystem::create_directories(dir_ / "app");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string appDir() const { return (dir_ / "app").string() + "/"; }
    std::filesystem::path file() const { return dir_ / "app" / "settings.ini"; }
    std::string readFile() const { return testsupport::readBytes(file().string()); }
    void writeFile(const std::string& bytes) const {
        testsupport::writeBytes(file().string(), bytes);
    }

    std::filesystem::path dir_;
};
