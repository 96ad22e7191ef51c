/*
 * Checks that the player reports a module it cannot load once, from the event loop and not from
 * inside the call, and reports nothing when the module opens. The fixture installs a reporter for
 * handler errors, whose results the tests read through one shared list. That list is emptied
 * before each test, and each test gets its own temporary folder.
 */
#include "platform/sound/module_sound_player.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/reported_errors.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

std::vector<std::string>& reported = test_support::reportedErrors;
constexpr auto keep = &test_support::keepReportedError;

class ModuleSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        reported.clear();
        previous_ = util::setHandlerErrorReporter(keep);
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrask-snd.XXXXXX");
        // mkdtemp replaces the X's in pattern itself, so pattern names the real folder only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        wave_ = folder_ / "alert.wav";
        std::ofstream(wave_) << "RIFF";
    }
    void TearDown() override {
        util::setHandlerErrorReporter(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::filesystem::path wave_;

private:
    util::HandlerErrorReporter previous_ = nullptr;
};

TEST_F(ModuleSoundPlayerTest, MissingModuleIsReportedOnceAndOnlyAfterTheAlert) {
    ModuleSoundPlayer player(ProgramModule("sound", "Sound", {folder_.string()}));
    player.beep();
    player.playFile(wave_.string());
    // Not in the middle of the alert that wanted the sound: once control is back in the loop.
    EXPECT_TRUE(reported.empty());
    ASSERT_TRUE(QTest::qWaitFor([] { return !reported.empty(); }, 5000));
    // A second round of calls must add nothing: the comparison below expects exactly one entry.
    player.beep();
    player.playFile(wave_.string());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, std::vector<std::string>{
                            "Sound is not available: the program's file libveltrask-sound.so "
                            "cannot be loaded (it is not in " + folder_.string() + ")"});
}

TEST_F(ModuleSoundPlayerTest, BuiltModuleOpensWithoutAReport) {
    ModuleSoundPlayer player;
    player.beep();
    player.playFile(wave_.string());
    QCoreApplication::processEvents();
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv) {
    // Set before QApplication reads it; the 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
