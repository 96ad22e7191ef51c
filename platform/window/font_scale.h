#pragma once

namespace platform {

// How much larger than their designed sizes the windows are drawn, from the
// desktop's font: 1 up to the usual desktop sizes (the designed layout
// exactly), then in proportion to the font. A size given in pixels counts
// at 96 dots per inch; a font of no known size counts as a usual one.
double fontScale(double pointSize, int pixelSize);

// A designed length in pixels at `scale`.
int scaledLength(int length, double scale);

}  // namespace platform
