#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace notify {

// What the notifier needs of the screen: the main window with its alert
// text box, and the message list. The notifier decides; the view only shows.
class AlertView {
public:
    using TextVisitor = std::function<bool(std::string_view part)>;

    virtual ~AlertView() = default;

    // The alert text box back on its normal background.
    virtual void clearHighlight() = 0;
    virtual void beep() = 0;
    // Plays the notification sound the settings name at this moment.
    virtual void playSound() = 0;
    // Turns a response into the list's text; may run on any thread.
    using ListTextConversion = std::function<std::string(std::string response)>;
    // Replaces the message list's whole text with `response` made into text
    // by `convert`, which runs once; `shown` runs once the list holds it, which for a large
    // text may be after this returns (it is then converted and prepared away
    // from the user-interface thread). Another text given before then
    // replaces this one, whose `shown` then never runs.
    virtual void showListText(std::string response, ListTextConversion convert,
                              std::function<void()> shown) = 0;
    // Hands the message list's text to `visit` a part at a time, from the
    // last part back, until `visit` returns false; each part holds whole
    // lines, broken by LF.
    virtual void visitListTextFromEnd(const TextVisitor& visit) = 0;
    // Lines of the message list counted back from its end: the `count`
    // lines before its last `after` lines.
    struct ListLines {
        int count = 0;
        int after = 0;
        bool operator==(const ListLines&) const = default;
    };
    // Puts each run of the list's lines above the alert text box's text, in
    // the order given, so that the last one given ends on top; each is broken
    // into the rows the list shows. Then brings the box's top into view.
    virtual void showNewestBlocks(const std::vector<ListLines>& blocks) = 0;
    // The alert text box on its alert background.
    virtual void highlight() = 0;
    // Restores, shows and activates the main window.
    virtual void showWindow() = 0;
    // Keeps the main window above other windows from now on.
    virtual void keepAbove() = 0;
    // Centres the main window on the primary screen.
    virtual void centre() = 0;
};

}  // namespace notify
