#include <gtest/gtest.h>

#include "app/error_box_place.h"

namespace {

// A 1280 x 1024 screen less a 32-pixel panel at the bottom; the main window
// centred on it as an alert leaves it (402 x 226 with its frame).
const QRect kScreen(0, 0, 1280, 992);
const QRect kMain(439, 399, 402, 226);

TEST(ErrorBoxPlace, KeepsClearOfTheMainWindowOnTheFirstSideWithRoom) {
    struct Case {
        const char* name;
        QRect keepClear;
        QRect box;
        QPoint expected;
    };
    const Case cases[] = {
        {"already clear: stays", kMain, QRect(10, 10, 300, 120), QPoint(10, 10)},
        {"centred over it: below", kMain, QRect(490, 436, 300, 120), QPoint(489, 633)},
        {"touching its bottom row: below", kMain, QRect(700, 624, 300, 120), QPoint(489, 633)},
        {"no room below: above", QRect(439, 800, 402, 180), QRect(490, 820, 300, 120),
         QPoint(489, 672)},
        {"no room above or below: right", QRect(439, 100, 402, 800), QRect(490, 300, 300, 120),
         QPoint(849, 439)},
        {"room on the left only", QRect(800, 100, 402, 800), QRect(850, 300, 300, 120),
         QPoint(492, 439)},
        {"box wider than the room left and right: lined up inside the screen",
         QRect(1000, 399, 280, 226), QRect(1000, 400, 300, 120), QPoint(980, 633)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = app::errorBoxPlace(kScreen, c.keepClear, c.box);
        EXPECT_EQ(at, c.expected);
        const QRect placed(at, c.box.size());
        EXPECT_FALSE(placed.intersects(c.keepClear));
        EXPECT_TRUE(kScreen.contains(placed));
    }
}

TEST(ErrorBoxPlace, WithNoRoomAnywhereItGoesAsLowAsTheScreenAllows) {
    const QRect screen(0, 0, 640, 480);
    const QRect keepClear(0, 0, 640, 400);
    const QPoint at = app::errorBoxPlace(screen, keepClear, QRect(170, 180, 300, 120));
    // Over the main window's lower part, never over its top lines.
    EXPECT_EQ(at, QPoint(169, 360));
}

}  // namespace
