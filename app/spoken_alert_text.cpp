#include "app/spoken_alert_text.h"

#include <algorithm>
#include <cstring>

namespace app {
namespace {

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A byte a blank line may begin with (an empty line begins with its LF).
bool mayBeginBlankLine(char c) {
    return (c == ' ') | (c == '\t') | (c == '\r') | (c == '\n');
}

std::string_view cutAtCharacter(std::string_view line, std::size_t limit) {
    if (line.size() <= limit) return line;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return line.substr(0, cut);
}

// The line that begins at `start`, and where the next one begins.
std::string_view lineAt(std::string_view text, std::size_t start, std::size_t& next) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    next = end + 1;
    return text.substr(start, end - start);
}

// Sixteen bytes at once: the compiler turns comparisons of these into
// single vector instructions wherever it builds for.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 load16(const char* at) {
    Bytes16 bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

struct StretchScan {
    std::size_t lineBreaks = 0;
    bool blankByteAtALineStart = false;  // after an LF: a line that may be blank
};

// Bytes [from, to) of `text`, from >= 1.
StretchScan scanStretch(std::string_view text, std::size_t from, std::size_t to) {
    StretchScan scan;
    Bytes16 startsAtBlank{};
    std::size_t at = from;
    while (at + 16 <= to) {
        Bytes16 breaks{};  // a byte's count overflows after 255 turns
        for (int turn = 0; turn < 255 && at + 16 <= to; ++turn, at += 16) {
            const Bytes16 bytes = load16(text.data() + at);
            const Bytes16 lineBreak = bytes == '\n';
            breaks -= lineBreak;
            startsAtBlank |= (load16(text.data() + at - 1) == '\n') &
                             ((bytes == ' ') | (bytes == '\t') | (bytes == '\r') | lineBreak);
        }
        for (int i = 0; i < 16; ++i) scan.lineBreaks += breaks[i];
    }
    for (int i = 0; i < 16; ++i) scan.blankByteAtALineStart |= startsAtBlank[i] != 0;
    for (; at < to; ++at) {
        scan.lineBreaks += text[at] == '\n';
        scan.blankByteAtALineStart |= text[at - 1] == '\n' && mayBeginBlankLine(text[at]);
    }
    return scan;
}

// Lines of `text` with something to say. Only a line that begins with a
// blank byte is looked at on its own; stretches where none does are counted
// by their line breaks alone.
int linesWithWords(std::string_view text) {
    if (text.empty()) return 0;
    constexpr std::size_t kStretch = 4096;
    std::size_t lines = (text[0] == '\n') + (text.back() != '\n');
    for (std::size_t from = 0; from < text.size(); from += kStretch) {
        const std::size_t to = std::min(from + kStretch, text.size());
        const StretchScan scan = scanStretch(text, std::max<std::size_t>(from, 1), to);
        lines += scan.lineBreaks;
        if (!scan.blankByteAtALineStart && !(from == 0 && mayBeginBlankLine(text[0]))) continue;
        for (std::size_t at = from; at < to; ++at) {
            if ((at == 0 || text[at - 1] == '\n') && mayBeginBlankLine(text[at])) {
                std::size_t next = 0;
                if (blank(lineAt(text, at, next))) --lines;
            }
        }
    }
    return static_cast<int>(lines);
}

}  // namespace

std::string SpokenAlertText::whole() const {
    return lines.empty() ? name : name + "\n" + lines;
}

SpokenAlertText spokenAlertText(std::string_view windowName, std::string_view block) {
    SpokenAlertText spoken{std::string(windowName), {}};
    int said = 0;
    std::size_t start = 0;
    while (start < block.size() && said < kSpokenLines) {
        const std::string_view line = lineAt(block, start, start);
        if (blank(line)) continue;
        if (said > 0) spoken.lines += '\n';
        spoken.lines += cutAtCharacter(line, kSpokenLineBytes);
        ++said;
    }
    const int more = start < block.size() ? linesWithWords(block.substr(start)) : 0;
    if (more > 0) {
        spoken.lines += "\nand " + std::to_string(more) + (more == 1 ? " more line" : " more lines");
    }
    return spoken;
}

}  // namespace app
