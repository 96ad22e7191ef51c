#include "views/text_view/displayed_lines.h"

#include <algorithm>

namespace views {
namespace {

// A line is converted this far first, then twice as far each time the
// layout needs more of it.
constexpr std::size_t kFirstConversion = 64 * 1024;

}  // namespace

DisplayedLineReader::DisplayedLineReader(TextView* box)
    : parts_(box->shownParts()), device_(box->viewport()) {
    box->settleWidth();
    geometry_ = box->rowGeometry();
}

bool DisplayedLineReader::openNextLine() {
    while (part_ < parts_.size()) {
        const LineText& text = parts_[part_].text;
        if (++line_ < text.lineCount()) {
            bytes_ = text.line(line_);
            text_.clear();
            convertedBytes_ = 0;
            convertMore();
            rows_ = LineRows{};
            row_ = 0;
            open_ = true;
            return true;
        }
        ++part_;
        line_ = -1;
    }
    return false;
}

void DisplayedLineReader::convertMore() {
    // Cut before a character's first byte: the part converts as it does
    // inside the whole line.
    std::size_t cut = std::min(std::max(2 * convertedBytes_, kFirstConversion), bytes_.size());
    while (cut > 0 && cut < bytes_.size() && (static_cast<unsigned char>(bytes_[cut]) & 0xC0) == 0x80) --cut;
    if (cut <= convertedBytes_) cut = bytes_.size();
    text_ = QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(cut));
    convertedBytes_ = cut;
}

bool DisplayedLineReader::next(std::string& line) {
    while (device_) {
        if (!open_ && !openNextLine()) return false;
        const int sourceWidth = parts_[part_].sourceWidth > 0 ? parts_[part_].sourceWidth : geometry_.width;
        const bool whole = convertedBytes_ == bytes_.size();
        // A piece is read once its end is known: the next one found, or the line's end.
        if (!rows_.complete && rows_.count() <= row_ + 1) {
            const int before = rows_.count();
            extendRowsOf(rows_, text_, sourceWidth, geometry_, row_ + 2, whole);
            if (!rows_.complete && rows_.count() == before) convertMore();
            continue;
        }
        if (row_ >= rows_.count()) {
            open_ = false;
            continue;
        }
        const int start = rows_.starts[static_cast<std::size_t>(row_)];
        const int end = rows_.endOf(row_, static_cast<int>(text_.size()));
        line = QStringView(text_).mid(start, end - start).toUtf8().toStdString();
        ++row_;
        return true;
    }
    return false;
}

}  // namespace views
