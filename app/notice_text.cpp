#include "app/notice_text.h"

#include <algorithm>

namespace app {
namespace {

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Cuts to at most `limit` bytes, stepping back over a partial UTF-8 character.
void cutAtCharacter(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    // text[cut] is the first byte dropped: if it continues a character, the cut moves back to that
    // character's lead byte.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string noticeBody(const std::string& block) {
    std::string plain;
    int lines = 0;
    std::size_t start = 0;
    // With <=, an empty last line is still visited; start then passes size() and the loop ends.
    while (start <= block.size() && lines < kNoticeLines) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        std::string line = block.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (lines == 0 && blank(line)) continue;
        if (lines > 0) plain += '\n';
        plain += line;
        ++lines;
    }
    // Trailing blank lines of a short block say nothing.
    while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' ')) plain.pop_back();
    // Cut before escaping, so no entity is split; the limit counts unescaped bytes.
    cutAtCharacter(plain, kNoticeBytes);
    return escaped(plain);
}

std::string noticeBody(int lineCount, const std::function<std::string_view(int)>& lineAt) {
    constexpr int kLinesLooked = 1000;
    std::string start;
    int taken = 0;
    for (int i = 0; i < std::min(lineCount, kLinesLooked) && taken < kNoticeLines; ++i) {
        const std::string_view line = lineAt(i).substr(0, kNoticeBytes);
        // Leading blanks are appended but not counted, as the string overload drops them: "", "A",
        // "B" counts 2.
        if (taken > 0 || !blank(line)) ++taken;
        start.append(line).append("\n");
    }
    return noticeBody(start);
}

bool keepsNoticeHistory(std::string_view serverName, const std::vector<std::string>& capabilities) {
    return serverName == "Xfce Notify Daemon" ||
           std::find(capabilities.begin(), capabilities.end(), "persistence") != capabilities.end();
}

}  // namespace app
