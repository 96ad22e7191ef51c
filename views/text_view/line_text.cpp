/*
 * Turns raw text into LF-only bytes with a line index, and cuts, copies and joins such texts. A
 * text is a window, given by byte range and first line, onto bytes and an index held through
 * shared pointers, so a cut can share them. fromText builds both, and a join that can't be done in
 * place goes back through it. LineReader walks the bytes without the index.
 */
#include "views/text_view/line_text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace views {

LineText LineText::fromText(std::string text) {
    // Line starts are stored as 32-bit offsets, so the casts below hold only under this limit.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a text of 4 GiB or more");
    }
    LineIndex::Builder index;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            c = '\n';
            // CR LF counts as one break. Since `out` never passes `i`, writing in place can't
            // overwrite unread bytes.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        text[out++] = c;
        if (c == '\n') index.lineStartsAt(static_cast<std::uint32_t>(out));
    }
    text.resize(out);

    LineText made;
    made.index_ = std::make_shared<const LineIndex>(index.finish(static_cast<std::uint32_t>(out)));
    // A last line break ends the last line rather than starting an empty one.
    made.lineCount_ = made.index_->startCount() - (!text.empty() && text.back() == '\n');
    if (text.empty()) made.lineCount_ = 0;
    made.end_ = text.size();
    // Not a const string: withLinesAbove writes into one nobody else holds.
    made.bytes_ = std::make_shared<std::string>(std::move(text));
    return made;
}

std::string_view LineText::line(int index) const {
    const std::string_view all(*bytes_);
    // `index` counts from this part's first line, the index from that of the whole bytes. It isn't
    // checked: it must lie below lineCount_.
    const int at = firstLine_ + index;
    const std::size_t from = index_->startOf(all, at);
    const std::size_t to = std::min(index_->endOf(all, at, from), end_);
    return all.substr(from, to - from);
}

LineText LineText::lastLines(int count) const {
    // Asking 5 of 3 lines gives first = -2, which linesInPlace raises to 0 and cuts to 3 lines.
    return lines(lineCount_ - count, count);
}

LineText LineText::lines(int first, int count) const {
    LineText part = linesInPlace(first, count);
    // Of 100 bytes, a part of 50 is shared and one of 49 is copied.
    if (2 * part.bytes().size() >= bytes().size()) return part;
    return part.ownCopy();
}

LineText LineText::linesInPlace(int first, int count) const {
    first = std::max(first, 0);
    count = std::min(count, lineCount_ - first);
    if (count <= 0) return {};
    if (first == 0 && count == lineCount_) return *this;
    LineText part = *this;
    part.firstLine_ = firstLine_ + first;
    part.lineCount_ = count;
    const std::string_view all(*bytes_);
    part.begin_ = index_->startOf(all, part.firstLine_);
    if (first + count < lineCount_) part.end_ = index_->startOf(all, part.firstLine_ + count);
    return part;
}

LineText LineText::ownCopy() const {
    if (!sharesALargerText()) return *this;
    LineText copy;
    copy.bytes_ = std::make_shared<std::string>(bytes());
    // Indexed anew because offsets now count from the part's own first byte; begin_ and firstLine_
    // stay 0.
    copy.index_ = std::make_shared<const LineIndex>(LineIndex::of(*copy.bytes_));
    copy.lineCount_ = lineCount_;
    copy.end_ = copy.bytes_->size();
    return copy;
}

LineText LineText::withLinesAbove(const LineText& above, std::size_t room) && {
    if (above.empty()) return std::move(*this);
    if (empty()) return above;
    const bool lineBreakAdded = !above.endsWithLineBreak();
    const std::size_t added = above.bytes().size() + lineBreakAdded;
    // The count of owners is read on the one thread that hands copies out:
    // 1 means no other thread reads these bytes either.
    const bool alone = bytes_.use_count() == 1 && begin_ == 0 && end_ == bytes_->size();
    if (!alone || bytes_->capacity() < end_ + added) {
        std::string joined;
        // fromText takes this buffer over, so its spare capacity lets a later join run in place.
        joined.reserve(std::max(room, end_ - begin_ + added));
        joined.append(above.bytes());
        if (lineBreakAdded) joined += '\n';
        joined.append(bytes());
        return fromText(std::move(joined));
    }
    // Moved down in place: no second buffer of the part's size is made and
    // touched at every join.
    auto& own = const_cast<std::string&>(*bytes_);  // made non-const in fromText and ownCopy
    // Opens the gap filled with LF, so an added break is already there: "a" above "b" gives
    // "\n\nb", then "a\nb".
    own.insert(0, added, '\n');
    above.bytes().copy(own.data(), above.bytes().size());
    index_ = std::make_shared<const LineIndex>(LineIndex::of(own));
    lineCount_ += above.lineCount();
    end_ = own.size();
    return std::move(*this);
}

std::string_view LineReader::next() {
    --left_;
    const std::size_t lineBreak = rest_.find('\n');
    const std::string_view line = rest_.substr(0, lineBreak);
    // Without a break, npos + 1 would wrap to 0 and give the same text again.
    rest_ = lineBreak == std::string_view::npos ? std::string_view() : rest_.substr(lineBreak + 1);
    return line;
}

}  // namespace views
