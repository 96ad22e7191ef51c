/*
 * Turns a text's line breaks into LF and indexes its line starts in a single pass, then moves both
 * into shared, constant storage. line() cuts its views from that storage without copying, so a
 * view lasts only as long as some copy of the text.
 */
#include "util/line_text.h"

#include <limits>
#include <stdexcept>

namespace util {

namespace {

constexpr std::size_t kLongestRun = 4096;

bool isBreakChance(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '-';
}

}  // namespace

LineText LineText::fromText(std::string text) {
    // Offsets up to the text's size must fit in 32 bits.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a text of 4 GiB or more");
    }
    auto starts = std::make_shared<std::vector<std::uint32_t>>();
    starts->push_back(0);
    std::size_t run = 0;
    bool longRun = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            c = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        // out never passes i, so only bytes already read are overwritten.
        text[out++] = c;
        if (c == '\n') starts->push_back(static_cast<std::uint32_t>(out));
        run = isBreakChance(c) ? 0 : run + 1;
        if (run > kLongestRun) longRun = true;
    }
    text.resize(out);
    starts->shrink_to_fit();

    LineText made;
    // A last line break ends the last line rather than starting an empty one.
    made.lineCount_ = static_cast<int>(starts->size()) - (!text.empty() && text.back() == '\n');
    if (text.empty()) made.lineCount_ = 0;
    made.longRun_ = longRun;
    made.bytes_ = std::make_shared<const std::string>(std::move(text));
    made.starts_ = std::move(starts);
    return made;
}

std::string_view LineText::line(int index) const {
    const std::vector<std::uint32_t>& s = *starts_;
    const std::size_t from = s[static_cast<std::size_t>(index)];
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    const std::size_t to = next < s.size() ? s[next] - 1 : bytes_->size();
    return std::string_view(*bytes_).substr(from, to - from);
}

}  // namespace util
