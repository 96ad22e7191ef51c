#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/tests/program_windows.h"
#include "settings/spin_field.h"

// The toolkit starts the font library the first time it measures text:
// counting that start tells whether anything measured.
namespace {
int fontLibraryStarts = 0;
}

extern "C" int FcInit() {
    ++fontLibraryStarts;
    using Start = int (*)();
    static const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "FcInit"));
    return start();
}

namespace {

using StartFonts = ProgramWindows;

// The windows as start-up builds them, settings loaded, hold no font: the
// fonts' memory and time wait for the first window shown.
TEST_F(StartFonts, BuildingTheWindowsAndLoadingTheSettingsMeasuresNoText) {
    settings_->loadSettings();
    EXPECT_EQ(fontLibraryStarts, 0);
    // What the windows hold as they are shown is there all the same.
    EXPECT_EQ(settings_->periodField()->text(), "10");
    EXPECT_GE(fontLibraryStarts, 1) << "the font library's start went uncounted";
}

}  // namespace
