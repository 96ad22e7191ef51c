/*
 * Checks how the program's title and folder are derived from the path of its executable. The tests
 * work on made-up paths, except the last one, which takes the running test program's own path and
 * so depends on that executable's name.
 */
#include "app/app_identity.h"
#include "platform/files/executable_path.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

// The title is the file name up to its first dot, so "Tray.Notifier.exe" gives "Tray" and
// ".hidden" gives nothing. If the first letter is a capital it stays, and the ASCII letters after
// it become small: "PAGER" gives "Pager".
TEST(ApplicationTitle, FollowsTheNameRule) {
    const TitleCase cases[] = {
        {"/opt/tray/Tray.Notifier.exe", "Tray"},
        {"/usr/bin/PAGER.EXE", "Pager"},
        {"/usr/local/bin/veltrask", "veltrask"},
        {"/x/VelTrask", "Veltrask"},
        {"/x/tray", "tray"},
        {"/x/Tray", "Tray"},
        {"/x/.hidden", ""},
        {"relative/ÉTÉ.bin", "ÉtÉ"},  // bytes of non-ASCII letters are left as they are
        {"noslash", "noslash"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::applicationTitle(c.path), c.title) << c.path;
}

TEST(ApplicationTitle, IsCutTo255BytesWithoutSplittingACharacter) {
    EXPECT_EQ(app::applicationTitle("/x/" + std::string(300, 'a')).size(), 255u);
    // 127 two-byte characters end at byte 255 in the middle of the 128th: it is left out whole.
    std::string greek;
    for (int i = 0; i < 150; ++i) greek += "λ";
    const std::string title = app::applicationTitle("/x/" + greek);
    EXPECT_EQ(title.size(), 254u);
    EXPECT_EQ(title.substr(0, 2), "λ");
}

TEST(ApplicationDirectory, KeepsTheTrailingSeparator) {
    EXPECT_EQ(app::applicationDirectory("/opt/veltrask/bin/veltrask"), "/opt/veltrask/bin/");
    EXPECT_EQ(app::applicationDirectory("/veltrask"), "/");
    EXPECT_EQ(app::applicationDirectory("/a:b/veltrask"), "/a:b/");
}

TEST(ApplicationDirectory, OfTheRunningProgramHoldsItsExecutable) {
    const std::string exe = platform::runningExecutablePath();
    ASSERT_FALSE(exe.empty());
    // rfind() from position 0 can match only at the start, so this asks whether the path begins
    // with its folder.
    EXPECT_EQ(exe.rfind(app::applicationDirectory(exe), 0), 0u);
    EXPECT_EQ(exe.substr(app::applicationDirectory(exe).size()), "app_core_tests");
}

}  // namespace
