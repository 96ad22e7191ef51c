#include "app/icon_file.h"

#include <stdexcept>

namespace app {
namespace {

// `value`'s low `bytes` bytes (at most 4), least significant first.
void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 32-bit bitmap as icons hold it: the header gives twice the height (the
// colour rows, then the 1-bit mask rows), both bottom row first, each mask row
// padded to 4 bytes. The mask marks fully transparent pixels, for the
// programs that still draw with it.
std::string iconBitmap(const IconPicture& picture) {
    const int size = picture.size;
    if (picture.argb.size() != static_cast<std::size_t>(size) * size)
        throw std::invalid_argument("icon picture: pixel count does not match its size");
    const int maskRowBytes = ((size + 31) / 32) * 4;
    std::string out;
    putLe(out, 40, 4);          // header size
    putLe(out, size, 4);        // width
    putLe(out, 2 * size, 4);    // height: colour and mask
    putLe(out, 1, 2);           // planes
    putLe(out, 32, 2);          // bits per pixel
    putLe(out, 0, 4);           // no compression
    putLe(out, size * size * 4 + maskRowBytes * size, 4);
    for (int field = 0; field < 4; ++field) putLe(out, 0, 4);  // resolution and palette: none
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) putLe(out, picture.argb[y * size + x], 4);  // B G R A
    for (int y = size - 1; y >= 0; --y) {
        std::string row(maskRowBytes, '\0');
        for (int x = 0; x < size; ++x)
            if ((picture.argb[y * size + x] >> 24) == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

}  // namespace

std::string iconFile(const std::vector<IconPicture>& pictures) {
    constexpr std::uint32_t kHeaderBytes = 6, kEntryBytes = 16;
    std::string header, images;
    putLe(header, 0, 2);  // reserved
    putLe(header, 1, 2);  // an icon, not a cursor
    putLe(header, static_cast<std::uint32_t>(pictures.size()), 2);
    std::uint32_t offset = kHeaderBytes + kEntryBytes * static_cast<std::uint32_t>(pictures.size());
    for (const IconPicture& picture : pictures) {
        if (picture.size < 1 || picture.size > 256)
            throw std::invalid_argument("icon picture: size out of 1 to 256");
        const std::string image = picture.png.empty() ? iconBitmap(picture) : picture.png;
        const std::uint32_t side = picture.size == 256 ? 0 : picture.size;  // 0 stands for 256
        putLe(header, side, 1);
        putLe(header, side, 1);
        putLe(header, 0, 1);   // no palette
        putLe(header, 0, 1);   // reserved
        putLe(header, 1, 2);   // planes
        putLe(header, 32, 2);  // bits per pixel
        putLe(header, static_cast<std::uint32_t>(image.size()), 4);
        putLe(header, offset, 4);
        offset += static_cast<std::uint32_t>(image.size());
        images += image;
    }
    return header + images;
}

}  // namespace app
