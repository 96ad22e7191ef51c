#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "notify/notifier.h"
#include "notify/tests/fake_response_source.h"
#include "settings/settings_dialog.h"
#include "views/message_list_window.h"

// The three windows and the notifier as the program wires them, each test
// on fresh ones, with the settings file in a folder of the test's own;
// responses come from a fake source.
class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/veltrask-windows-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        main_ = std::make_unique<app::MainWindow>();
        list_ = std::make_unique<views::MessageListWindow>();
        auto source = std::make_unique<notify::testing::FakeResponseSource>();
        source_ = source.get();
        notifier_ = std::make_unique<notify::Notifier>(*main_, std::move(source));
        settings_ = std::make_unique<settings::SettingsDialog>(dir_ + "/", *notifier_);
        main_->setOtherWindows(*list_, *settings_);
    }
    void TearDown() override {
        settings_.reset();
        notifier_.reset();
        list_.reset();
        main_.reset();
        std::filesystem::remove_all(dir_);
    }

    void respond(const std::string& body) { source_->respond(body); }

    std::string dir_;
    std::unique_ptr<app::MainWindow> main_;
    std::unique_ptr<views::MessageListWindow> list_;
    notify::testing::FakeResponseSource* source_ = nullptr;
    std::unique_ptr<notify::Notifier> notifier_;
    std::unique_ptr<settings::SettingsDialog> settings_;
};
