#include "app/spoken_alert_text.h"

namespace app {
namespace {

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view cutAtCharacter(std::string_view line, std::size_t limit) {
    if (line.size() <= limit) return line;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return line.substr(0, cut);
}

}  // namespace

std::string SpokenAlertText::whole() const {
    return lines.empty() ? name : name + "\n" + lines;
}

SpokenAlertText spokenAlertText(std::string_view windowName, int lineCount,
                                const std::function<std::string_view(int)>& lineAt) {
    SpokenAlertText spoken{std::string(windowName), {}};
    int said = 0;
    int more = 0;
    for (int i = 0; i < lineCount; ++i) {
        const std::string_view line = lineAt(i);
        if (blank(line)) continue;
        if (said == kSpokenLines) {
            ++more;
            continue;
        }
        if (said > 0) spoken.lines += '\n';
        spoken.lines += cutAtCharacter(line, kSpokenLineBytes);
        ++said;
    }
    if (more > 0) {
        spoken.lines += "\nand " + std::to_string(more) + (more == 1 ? " more line" : " more lines");
    }
    return spoken;
}

}  // namespace app
