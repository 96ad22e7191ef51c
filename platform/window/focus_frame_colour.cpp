#include "platform/window/focus_frame_colour.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double luminance(Rgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double weakestAgainst(Rgb c, std::initializer_list<Rgb> surroundings) {
    double weakest = 21.0;
    for (Rgb s : surroundings) weakest = std::min(weakest, contrastRatio(c, s));
    return weakest;
}

Rgb blend(Rgb from, Rgb to, double share) {
    const auto mix = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

// Steps from the highlight to the text colour: fine enough that the frame
// keeps most of the theme's hue.
constexpr int kBlendSteps = 16;

}  // namespace

double contrastRatio(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb focusFrameColour(Rgb highlight, Rgb text, std::initializer_list<Rgb> surroundings) {
    for (int step = 0; step <= kBlendSteps; ++step) {
        const Rgb c = blend(highlight, text, static_cast<double>(step) / kBlendSteps);
        if (weakestAgainst(c, surroundings) >= kFocusFrameContrast) return c;
    }
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const double onBlack = weakestAgainst(black, surroundings);
    return onBlack >= weakestAgainst(white, surroundings) ? black : white;
}

}  // namespace platform
