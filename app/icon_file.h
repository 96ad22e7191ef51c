#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// One picture of a Windows icon file: square, 1 to 256 pixels a side, given
// either as pixels or as a finished PNG file (the form Windows keeps its
// largest icon pictures in).
struct IconPicture {
    int size = 0;
    // size * size pixels, top row first, 0xAARRGGBB with straight (not premultiplied) alpha.
    std::vector<std::uint32_t> argb;
    // When not empty, the picture as a PNG file, and argb is not read.
    std::string png;
};

// The bytes of an .ico file holding the pictures in the order given: pixels
// become 32-bit bitmaps with their transparency mask.
std::string iconFile(const std::vector<IconPicture>& pictures);

}  // namespace app
