#include "views/text_view/line_text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace views {

LineText LineText::fromText(std::string text) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a text of 4 GiB or more");
    }
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->push_back(0);
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            c = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        text[out++] = c;
        if (c == '\n') starts->push_back(static_cast<std::uint32_t>(out));
    }
    text.resize(out);
    starts->shrink_to_fit();

    LineText made;
    // A last line break ends the last line rather than starting an empty one.
    made.lineCount_ = static_cast<int>(starts->size()) - (!text.empty() && text.back() == '\n');
    if (text.empty()) made.lineCount_ = 0;
    made.end_ = text.size();
    made.bytes_ = std::make_shared<const std::string>(std::move(text));
    made.starts_ = std::move(starts);
    return made;
}

std::string_view LineText::line(int index) const {
    const std::vector<std::uint32_t>& s = *starts_;
    const auto at = static_cast<std::size_t>(firstLine_ + index);
    const std::size_t from = s[at];
    const std::size_t to = at + 1 < s.size() ? std::min<std::size_t>(s[at + 1] - 1, end_) : end_;
    return std::string_view(*bytes_).substr(from, to - from);
}

LineText LineText::lastLines(int count) const {
    return lines(lineCount_ - count, count);
}

LineText LineText::lines(int first, int count) const {
    first = std::max(first, 0);
    count = std::min(count, lineCount_ - first);
    if (count <= 0) return {};
    if (first == 0 && count == lineCount_) return *this;
    LineText part = *this;
    part.firstLine_ = firstLine_ + first;
    part.lineCount_ = count;
    part.begin_ = (*starts_)[static_cast<std::size_t>(part.firstLine_)];
    if (first + count < lineCount_) part.end_ = (*starts_)[static_cast<std::size_t>(part.firstLine_ + count)];
    if (2 * (part.end_ - part.begin_) >= end_ - begin_) return part;
    return part.ownCopy();
}

LineText LineText::ownCopy() const {
    if (!sharesALargerText()) return *this;
    // A copy of the bytes and of their part of the index, moved to begin at 0.
    LineText copy;
    copy.bytes_ = std::make_shared<const std::string>(bytes());
    const auto from = starts_->begin() + firstLine_;
    const auto shift = static_cast<std::uint32_t>(begin_);
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->reserve(static_cast<std::size_t>(lineCount_) + 1);
    for (auto at = from; at != starts_->end() && *at <= end_; ++at) starts->push_back(*at - shift);
    copy.starts_ = std::move(starts);
    copy.lineCount_ = lineCount_;
    copy.end_ = copy.bytes_->size();
    return copy;
}

}  // namespace views
