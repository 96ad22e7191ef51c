#pragma once

#include <initializer_list>

namespace platform {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// WCAG's contrast ratio of two colours, 1 to 21.
double contrastRatio(Rgb a, Rgb b);

// The weakest contrast a frame drawn in a control's focus colour may have
// against what lies around it.
inline constexpr double kFocusFrameContrast = 3.0;

// The colour of a focus frame: the theme's highlight where it stands out
// from every one of `surroundings` by kFocusFrameContrast, else the
// highlight blended toward the theme's text colour just far enough, else
// black or white, whichever stands out more.
Rgb focusFrameColour(Rgb highlight, Rgb text, std::initializer_list<Rgb> surroundings);

}  // namespace platform
