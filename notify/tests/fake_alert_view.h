#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "notify/alert_view.h"

namespace notify::testing {

// The list's display when a test gives none: a line ends at CR LF, a lone CR
// or a lone LF, and an empty last line is not shown.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A screen without widgets: keeps what it is told to show, and the order of
// the steps.
class FakeAlertView : public AlertView {
public:
    std::vector<std::string> steps;
    bool highlighted = false;
    bool shown = false;
    bool keptAbove = false;
    bool centred = false;
    std::string listText;
    std::string alertText;  // the newest block first, a displayed line to a line
    int listPartsVisited = 0;
    // How the list displays lines (a test may wrap them into rows).
    std::function<std::vector<std::string>(const std::string& line)> display =
        [](const std::string& line) { return std::vector<std::string>{line}; };

    void clearHighlight() override {
        steps.push_back("clearHighlight");
        highlighted = false;
    }
    void beep() override { steps.push_back("beep"); }
    void playSound() override { steps.push_back("playSound"); }
    // The list holds its text at once, unless a test holds it back: then
    // `finishShowingList` completes the last one given.
    bool holdListBack = false;
    std::function<void()> pendingShown;
    void showListText(std::string response, ListTextConversion convert,
                      std::function<void()> shown) override {
        steps.push_back("showListText");
        std::string text = convert(std::move(response));
        if (!holdListBack) {
            listText = std::move(text);
            shown();
            return;
        }
        pendingShown = [this, text = std::move(text), shown = std::move(shown)] {
            steps.push_back("listShown");
            listText = text;
            shown();
        };
    }
    void finishShowingList() { std::exchange(pendingShown, nullptr)(); }
    // The list holds its text as parts of `linesPerPart` lines each.
    int linesPerPart = 1;
    void visitListTextFromEnd(const TextVisitor& visit) override {
        steps.push_back("visitListTextFromEnd");
        const std::vector<std::string> lines = linesOf(listText);
        for (auto end = static_cast<int>(lines.size()); end > 0; end -= linesPerPart) {
            std::string part;
            for (int i = std::max(0, end - linesPerPart); i < end; ++i) part += lines[i] + "\n";
            ++listPartsVisited;
            if (!visit(part)) return;
        }
    }
    // Every run given, as put on top in its turn.
    std::vector<ListLines> blocksShown;
    void showNewestBlocks(const std::vector<ListLines>& blocks) override {
        steps.push_back("showNewestBlocks");
        const std::vector<std::string> lines = linesOf(listText);
        for (const ListLines& run : blocks) {
            blocksShown.push_back(run);
            const auto end = lines.end() - run.after;
            std::string block;
            for (auto line = end - run.count; line != end; ++line) {
                for (const std::string& row : display(*line)) block += row + "\n";
            }
            alertText = block + alertText;
        }
    }
    void highlight() override {
        steps.push_back("highlight");
        highlighted = true;
    }
    void showWindow() override {
        steps.push_back("showWindow");
        shown = true;
    }
    void keepAbove() override {
        steps.push_back("keepAbove");
        keptAbove = true;
    }
    void centre() override {
        steps.push_back("centre");
        centred = true;
    }
};

}  // namespace notify::testing
