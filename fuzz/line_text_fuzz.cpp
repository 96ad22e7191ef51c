// Checks the text view's line index against splitting the text line by line:
// the same lines, LF the only break kept, nothing read past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "views/text_view/line_text.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = splitLines(text);
    const views::LineText indexed = views::LineText::fromText(text);

    if (indexed.lineCount() != static_cast<int>(expected.size())) std::abort();
    std::string joined;
    for (int i = 0; i < indexed.lineCount(); ++i) {
        if (indexed.line(i) != expected[i]) std::abort();
        joined += expected[i];
        joined += '\n';
    }
    // Every break is LF now; a text without a last break keeps it so.
    const bool endsOpen = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (endsOpen) joined.pop_back();
    if (indexed.bytes() != joined) std::abort();
    if (indexed.empty() != text.empty()) std::abort();

    // The last lines, shared with the text or copied from it, read the same.
    const int lines = indexed.lineCount();
    for (const int count : {1, lines / 3, lines - lines / 3, lines - 1, lines}) {
        if (count <= 0 || count > lines) continue;
        const views::LineText last = indexed.lastLines(count);
        if (last.lineCount() != count) std::abort();
        for (int i = 0; i < count; ++i) {
            if (last.line(i) != expected[static_cast<std::size_t>(lines - count + i)]) std::abort();
        }
        if (last.endsWithLineBreak() != indexed.endsWithLineBreak()) std::abort();
        if (indexed.bytes().substr(indexed.bytes().size() - last.bytes().size()) != last.bytes())
            std::abort();
    }
    // A run from the middle, and the two halves joined again above one another.
    if (lines >= 3) {
        const int first = lines / 3;
        const views::LineText middle = indexed.lines(first, first);
        for (int i = 0; i < first; ++i) {
            if (middle.line(i) != expected[static_cast<std::size_t>(first + i)]) std::abort();
        }
        const views::LineText top = indexed.lines(0, first).ownCopy();
        const views::LineText joined = indexed.lines(first, lines - first).ownCopy().withLinesAbove(top, 0);
        if (joined.lineCount() != lines) std::abort();
        for (int i = 0; i < lines; ++i) {
            if (joined.line(i) != expected[static_cast<std::size_t>(i)]) std::abort();
        }
    }
    return 0;
}
