#include "platform/window/font_scale.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The largest font desktops usually come with: the designed layout is meant for it.
constexpr double kUsualPoints = 11.0;
// Past this the windows would outgrow any screen.
constexpr double kLargestScale = 3.0;

}  // namespace

double fontScale(double pointSize, int pixelSize) {
    const double points = pointSize > 0 ? pointSize : pixelSize > 0 ? pixelSize * 72.0 / 96.0 : 0.0;
    if (!std::isfinite(points) || points <= kUsualPoints) return 1.0;
    return std::min(points / kUsualPoints, kLargestScale);
}

int scaledLength(int length, double scale) {
    return static_cast<int>(std::lround(length * scale));
}

}  // namespace platform
