/*
 * Converts between positions in a text of UTF-8 lines and offsets in 16-bit characters. The
 * constructor walks the lines once and records where each starts, which lets a later lookup be a
 * binary search that reads no text.
 */
#include "views/text_view/text_offsets.h"

#include <QString>
#include <algorithm>

namespace views {

qsizetype utf16LengthOf(std::string_view line) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass as
    // ASCII.
    const bool ascii = std::all_of(line.begin(), line.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return static_cast<qsizetype>(line.size());
    // Bytes that are not UTF-8 become one U+FFFD each or per run, as the
    // converter decides: it alone counts them right.
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).size();
}

TextOffsets::TextOffsets(int lineCount, const std::function<std::string_view()>& nextLine) {
    starts_.assign(1, 0);
    starts_.reserve(static_cast<std::size_t>(lineCount) + 1);
    // The 1 is the line feed joining a line to the next. The last line gets one too, which
    // characterCount takes off again.
    for (int i = 0; i < lineCount; ++i) starts_.push_back(starts_.back() + utf16LengthOf(nextLine()) + 1);
}

qsizetype TextOffsets::characterCount() const {
    return starts_.back() - 1;
}

TextOffsets::Place TextOffsets::placeOf(qsizetype offset) const {
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<int>(after - starts_.begin()) - 1;
    return Place{line, static_cast<int>(offset - starts_[static_cast<std::size_t>(line)])};
}

std::size_t characterStartAtOrBefore(std::string_view bytes, std::size_t at, std::size_t from) {
    std::size_t cut = at;
    while (cut > from && cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    // Back at `from` there is no character start to cut at, so the rest is taken whole and a
    // caller still moves forward.
    return cut == from ? bytes.size() : cut;
}

}  // namespace views
