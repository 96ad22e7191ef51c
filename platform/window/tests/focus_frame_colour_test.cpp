#include "platform/window/focus_frame_colour.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using platform::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

double weakest(Rgb c, std::initializer_list<Rgb> around) {
    double w = 21;
    for (Rgb s : around) w = std::min(w, platform::contrastRatio(c, s));
    return w;
}

TEST(FocusFrameColour, ContrastIsWcagsRatio) {
    EXPECT_NEAR(platform::contrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(platform::contrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(platform::contrastRatio(kBlack, Rgb{255, 255, 0}), 19.56, 0.01);
    EXPECT_NEAR(platform::contrastRatio(Rgb{118, 118, 118}, kWhite), 4.54, 0.01);
}

TEST(FocusFrameColour, KeepsAHighlightThatStandsOut) {
    struct Theme {
        const char* name;
        Rgb highlight, text;
        Rgb window, base, button;
    };
    const Theme themes[] = {
        {"light", {48, 140, 198}, kBlack, {239, 239, 239}, kWhite, {239, 239, 239}},
        {"dark", {48, 140, 198}, {240, 240, 240}, {50, 50, 50}, {36, 36, 36}, {50, 50, 50}},
        {"alert's yellow", {48, 140, 198}, kBlack, {239, 239, 239}, {255, 255, 0}, {239, 239, 239}},
        {"high contrast", {255, 255, 0}, kWhite, kBlack, kBlack, kBlack},
    };
    for (const Theme& t : themes) {
        EXPECT_EQ(platform::focusFrameColour(t.highlight, t.text, {t.window, t.base, t.button}),
                  t.highlight)
            << t.name;
    }
}

TEST(FocusFrameColour, AFaintHighlightIsDeepenedTowardTheText) {
    struct Case {
        const char* name;
        Rgb highlight, text;
        std::initializer_list<Rgb> around;
    };
    const Case cases[] = {
        {"pale blue on light", {153, 193, 241}, kBlack, {{239, 239, 239}, kWhite}},
        {"dark blue on dark", {21, 83, 158}, kWhite, {{50, 50, 50}, {36, 36, 36}}},
        {"highlight the colour of the window", {239, 239, 239}, kBlack, {{239, 239, 239}}},
    };
    for (const Case& c : cases) {
        const Rgb frame = platform::focusFrameColour(c.highlight, c.text, c.around);
        EXPECT_GE(weakest(frame, c.around), platform::kFocusFrameContrast) << c.name;
        EXPECT_NE(frame, c.text) << c.name << ": went all the way to the text colour";
        EXPECT_NE(frame, c.highlight) << c.name;
    }
}

TEST(FocusFrameColour, FallsBackToBlackOrWhiteWhereThePaletteCannotReach) {
    const Rgb grey{128, 128, 128};
    const Rgb frame = platform::focusFrameColour(grey, grey, {grey});
    EXPECT_EQ(frame, kBlack);
    EXPECT_GE(platform::contrastRatio(frame, grey), platform::kFocusFrameContrast);
    const Rgb darkGrey{70, 70, 70};
    EXPECT_EQ(platform::focusFrameColour(darkGrey, darkGrey, {darkGrey}), kWhite);
}

}  // namespace
