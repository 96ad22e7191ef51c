#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// A text as the text view holds it: its UTF-8 bytes once, every line break
// made LF, and where each line begins. Copies share the bytes; nothing here
// depends on the user-interface thread, so a text is made on any thread.
class LineText {
public:
    LineText() = default;

    // One pass over `text`, which is taken over, not copied: CR LF, a lone
    // CR and a lone LF all become LF in place, and the lines are indexed.
    static LineText fromText(std::string text);

    bool empty() const { return !bytes_ || bytes_->empty(); }
    std::string_view bytes() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
    bool endsWithLineBreak() const { return !empty() && bytes_->back() == '\n'; }

    // The lines it holds. A last line break ends its line: the empty line
    // after it is not one of them, so "a\n" holds one line, "a" one too.
    int lineCount() const { return lineCount_; }
    // Line `index` without its line break.
    std::string_view line(int index) const;

    // A run of many kilobytes without a chance to break: the word-boundary
    // search of the text layout would take time growing with the square of
    // its length, so the view wraps such a text anywhere.
    bool holdsLongUnbrokenRun() const { return longRun_; }

    // Where the bytes live: the same for every copy of this text.
    const void* identity() const { return bytes_.get(); }

private:
    std::shared_ptr<const std::string> bytes_;
    // 32-bit offsets: a quarter of the room of pointers' worth.
    std::shared_ptr<const std::vector<std::uint32_t>> starts_;
    int lineCount_ = 0;
    bool longRun_ = false;
};

}  // namespace util
