// Checks the response conversion against a reference decoder written from
// the table of well-formed UTF-8 byte sequences, and the block walks against
// splitting the whole text into lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "notify/last_block.h"
#include "notify/utf8_conversion.h"

namespace {

// The well-formed byte sequences: a lead byte range, then the range of each
// byte after it.
struct Row {
    std::uint8_t leadLow, leadHigh;
    int length;
    std::uint8_t low[3], high[3];
};
constexpr Row kWellFormed[] = {
    {0x00, 0x7F, 1, {}, {}},
    {0xC2, 0xDF, 2, {0x80}, {0xBF}},
    {0xE0, 0xE0, 3, {0xA0, 0x80}, {0xBF, 0xBF}},
    {0xE1, 0xEC, 3, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xED, 0xED, 3, {0x80, 0x80}, {0x9F, 0xBF}},
    {0xEE, 0xEF, 3, {0x80, 0x80}, {0xBF, 0xBF}},
    {0xF0, 0xF0, 4, {0x90, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF1, 0xF3, 4, {0x80, 0x80, 0x80}, {0xBF, 0xBF, 0xBF}},
    {0xF4, 0xF4, 4, {0x80, 0x80, 0x80}, {0x8F, 0xBF, 0xBF}},
};

constexpr std::uint32_t kReplacement = 0xFFFD;

// Code points, one U+FFFD for each maximal subpart: the longest start of a
// well-formed sequence, or a single byte where none starts.
std::vector<std::uint32_t> referenceDecode(const std::string& s) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<std::uint8_t>(s[i]);
        const Row* row = nullptr;
        for (const Row& r : kWellFormed) {
            if (lead >= r.leadLow && lead <= r.leadHigh) row = &r;
        }
        if (!row) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int matched = 1;
        while (matched < row->length && i + matched < s.size()) {
            const auto b = static_cast<std::uint8_t>(s[i + matched]);
            if (b < row->low[matched - 1] || b > row->high[matched - 1]) break;
            ++matched;
        }
        if (matched < row->length) {
            out.push_back(kReplacement);
            i += matched;
            continue;
        }
        std::uint32_t cp = row->length == 1 ? lead : lead & (0x7F >> row->length);
        for (int k = 1; k < row->length; ++k) cp = cp << 6 | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
        i += row->length;
        // How the program shows two kinds of well-formed characters.
        if (cp == 0) cp = 0x2400;
        if (cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1) cp = kReplacement;
        out.push_back(cp);
    }
    return out;
}

std::string encode(const std::vector<std::uint32_t>& cps) {
    std::string out;
    for (std::uint32_t cp : cps) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool isSeparator(const std::string& line) {
    return line.compare(0, 5, "_____") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string converted = notify::convertFromUtf8(text);
    if (converted != encode(referenceDecode(text))) std::abort();

    // The conversion keeps the lines and which of them are separators.
    const std::vector<std::string> lines = splitLines(text);
    const std::vector<std::string> convertedLines = splitLines(converted);
    if (convertedLines.size() != lines.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isSeparator(lines[i]) != isSeparator(convertedLines[i])) std::abort();
    }

    // Every block's line count, newest first, from splitting the lines.
    std::vector<int> expected{0};
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (isSeparator(*line)) {
            expected.push_back(0);
        } else {
            ++expected.back();
        }
    }
    const int blocks = size > 0 ? data[0] % 6 + 1 : 1;
    if (static_cast<int>(expected.size()) > blocks) expected.resize(static_cast<std::size_t>(blocks));
    // The text given whole and a line at a time.
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    const auto counted =
        notify::newestBlockLineCounts([&whole](const auto& visit) { visit(whole); }, blocks);
    const auto countedByLine = notify::newestBlockLineCounts(
        [&lines](const auto& visit) {
            for (auto it = lines.rbegin(); it != lines.rend() && visit(*it + "\n"); ++it) {
            }
        },
        blocks);
    if (counted != expected || countedByLine != expected) std::abort();

    // What a grown text brings: at least one block, at most one more than
    // the separators it holds from the line its new bytes begin in.
    const std::size_t previousLength = size > 1 ? data[1] % size : 0;
    const int added = notify::blocksAddedAfter(text, previousLength);
    std::size_t lineStart = previousLength;
    while (lineStart > 0 && text[lineStart - 1] != '\r' && text[lineStart - 1] != '\n') --lineStart;
    int separatorsAfter = 0;
    for (const std::string& line : splitLines(text.substr(lineStart))) separatorsAfter += isSeparator(line);
    if (added < 1 || added > separatorsAfter + 1) std::abort();
    return 0;
}
