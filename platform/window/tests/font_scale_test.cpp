#include "platform/window/font_scale.h"

#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char* name;
    double points;
    int pixels;
    double scale;
};

TEST(FontScale, FollowsTheDesktopFontPastTheUsualSizes) {
    const FontCase cases[] = {
        {"toolkit's own default", 9, -1, 1.0},
        {"usual desktop", 10, -1, 1.0},
        {"largest usual", 11, -1, 1.0},
        {"tiny", 4, -1, 1.0},
        {"12 pt", 12, -1, 12.0 / 11},
        {"16 pt", 16, -1, 16.0 / 11},
        {"24 pt", 24, -1, 24.0 / 11},
        {"in pixels, usual", -1, 13, 1.0},
        {"in pixels, 16 pt", -1, 21, 15.75 / 11},
        {"no known size", -1, -1, 1.0},
        {"larger than any screen holds", 72, -1, 3.0},
    };
    for (const FontCase& c : cases) {
        EXPECT_DOUBLE_EQ(platform::fontScale(c.points, c.pixels), c.scale) << c.name;
    }
}

TEST(FontScale, DesignedLengthsRoundToWholePixels) {
    const double at16 = platform::fontScale(16, -1);
    EXPECT_EQ(platform::scaledLength(11, at16), 16);  // the font's pixels
    EXPECT_EQ(platform::scaledLength(400, at16), 582);
    EXPECT_EQ(platform::scaledLength(171, at16), 249);
    EXPECT_EQ(platform::scaledLength(400, 1.0), 400);
    EXPECT_EQ(platform::scaledLength(0, at16), 0);
}

}  // namespace
