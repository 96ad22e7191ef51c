#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "views/text_view/line_index.h"

namespace views {

// A text as the text view holds it: its UTF-8 bytes once, every line break
// made LF, and where each line begins. Copies share the bytes; nothing here
// depends on the user-interface thread, so a text is made on any thread.
class LineText {
public:
    LineText() = default;

    // One pass over `text`, which is taken over, not copied: CR LF, a lone
    // CR and a lone LF all become LF in place, and the lines are indexed.
    static LineText fromText(std::string text);

    bool empty() const { return begin_ == end_; }
    std::string_view bytes() const {
        return bytes_ ? std::string_view(*bytes_).substr(begin_, end_ - begin_) : std::string_view();
    }
    bool endsWithLineBreak() const { return !empty() && (*bytes_)[end_ - 1] == '\n'; }

    // The lines it holds. A last line break ends its line: the empty line
    // after it is not one of them, so "a\n" holds one line, "a" one too.
    int lineCount() const { return lineCount_; }
    // Line `index` without its line break.
    std::string_view line(int index) const;

    // The last `count` lines (all of them if there are fewer). Lines that
    // make up most of the bytes share them with this text, at no cost per
    // byte; fewer are copied, so that a small part kept for long does not
    // keep a large text alive.
    LineText lastLines(int count) const;
    // Lines `first` to `first + count - 1`, sharing or copied as lastLines
    // does; a run that ends before the last line keeps its line break.
    LineText lines(int first, int count) const;
    // The same lines, always sharing this text's bytes: for reading at once.
    LineText linesInPlace(int first, int count) const;

    // Whether this text's bytes are part of a larger text's, which it keeps
    // alive as long as it lives.
    bool sharesALargerText() const { return bytes_ && end_ - begin_ < bytes_->size(); }
    // Whether both hold their bytes in the same text.
    bool sharesBytesWith(const LineText& other) const { return bytes_ && bytes_ == other.bytes_; }
    // The same lines in bytes and an index of their own: a copy of its bytes
    // only, so a large text is no longer kept for it.
    LineText ownCopy() const;

    // `above` (whole lines), then these lines. Made in place when this text
    // alone holds its bytes and has room before them; otherwise made anew
    // with room for `room` bytes, so that the next lines put above fit.
    LineText withLinesAbove(const LineText& above, std::size_t room) &&;

private:
    std::shared_ptr<const std::string> bytes_;
    std::shared_ptr<const LineIndex> index_;  // of all of bytes_
    int firstLine_ = 0;  // this text's first line in index_
    int lineCount_ = 0;
    std::size_t begin_ = 0;  // this text's bytes in bytes_
    std::size_t end_ = 0;
};

// Reads a text's lines in order, in one pass over its bytes.
class LineReader {
public:
    explicit LineReader(const LineText& text) : rest_(text.bytes()), left_(text.lineCount()) {}
    bool atEnd() const { return left_ == 0; }
    // The next line, without its line break.
    std::string_view next();

private:
    std::string_view rest_;
    int left_;
};

}  // namespace views
