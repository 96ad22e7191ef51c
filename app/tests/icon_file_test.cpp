// The .ico container: Windows reads the directory to pick a size and the
// bitmap's header, rows and mask to draw it, so each is checked byte by byte.
#include "app/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

std::uint32_t le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

TEST(IconFile, DirectoryNamesEachPictureWhere256IsWrittenAsZero) {
    app::IconPicture small{2, {0xFF112233, 0x00000000, 0x80445566, 0xFFFFFFFF}, {}};
    app::IconPicture large{256, {}, "\x89PNG-stand-in"};
    const std::string file = app::iconFile({small, large});

    EXPECT_EQ(le(file, 0, 2), 0u);  // reserved
    EXPECT_EQ(le(file, 2, 2), 1u);  // icon
    EXPECT_EQ(le(file, 4, 2), 2u);  // pictures
    const std::size_t smallBytes = 40 + 2 * 2 * 4 + 2 * 4;  // header, pixels, two padded mask rows
    struct Entry {
        std::uint32_t side, bytes, offset;
    } expected[] = {{2, static_cast<std::uint32_t>(smallBytes), 6 + 2 * 16},
                    {0, static_cast<std::uint32_t>(large.png.size()),
                     static_cast<std::uint32_t>(6 + 2 * 16 + smallBytes)}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = 6 + 16 * i;
        EXPECT_EQ(le(file, at, 1), expected[i].side);      // width
        EXPECT_EQ(le(file, at + 1, 1), expected[i].side);  // height
        EXPECT_EQ(le(file, at + 4, 2), 1u);                // planes
        EXPECT_EQ(le(file, at + 6, 2), 32u);               // bits per pixel
        EXPECT_EQ(le(file, at + 8, 4), expected[i].bytes);
        EXPECT_EQ(le(file, at + 12, 4), expected[i].offset);
    }
    EXPECT_EQ(file.size(), expected[1].offset + large.png.size());
    EXPECT_EQ(file.substr(expected[1].offset), large.png);
}

TEST(IconFile, PixelsBecomeABottomUpBitmapWithATransparencyMask) {
    // Top row: opaque, clear; bottom row: half transparent, opaque.
    const std::string file = app::iconFile({{2, {0xFF112233, 0x00000000, 0x80445566, 0xFFFFFFFF}, {}}});
    const std::size_t bitmap = le(file, 6 + 12, 4);
    EXPECT_EQ(le(file, bitmap, 4), 40u);       // header size
    EXPECT_EQ(le(file, bitmap + 4, 4), 2u);    // width
    EXPECT_EQ(le(file, bitmap + 8, 4), 4u);    // height: colour rows and mask rows
    EXPECT_EQ(le(file, bitmap + 14, 2), 32u);  // bits per pixel
    const std::size_t pixels = bitmap + 40;
    // Bottom row first, each pixel as B G R A.
    EXPECT_EQ(le(file, pixels, 4), 0x80445566u);
    EXPECT_EQ(le(file, pixels + 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(le(file, pixels + 8, 4), 0xFF112233u);
    EXPECT_EQ(le(file, pixels + 12, 4), 0x00000000u);
    // Mask rows, bottom first, 4 bytes each: only the clear pixel (top row, second) is set.
    const std::size_t mask = pixels + 16;
    EXPECT_EQ(le(file, mask, 4), 0u);
    EXPECT_EQ(static_cast<unsigned char>(file[mask + 4]), 0x40);
    EXPECT_EQ(file.size(), mask + 8);
}

TEST(IconFile, RefusesPicturesItCannotHold) {
    EXPECT_THROW(app::iconFile({{0, {}, {}}}), std::invalid_argument);
    EXPECT_THROW(app::iconFile({{257, {}, "png"}}), std::invalid_argument);
    EXPECT_THROW(app::iconFile({{2, {0, 0, 0}, {}}}), std::invalid_argument);
}

}  // namespace
