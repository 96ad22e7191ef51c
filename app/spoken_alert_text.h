#pragma once

#include <string>
#include <string_view>

namespace app {

// What a screen reader says of an alert: the window's name, then the lines
// of the newest block as the main window shows them, at most kSpokenLines,
// then how many more follow ("and 15 more lines"). Blank lines say nothing
// and are neither spoken nor counted; a line is cut after kSpokenLineBytes
// bytes, never inside a UTF-8 character.
inline constexpr int kSpokenLines = 10;
inline constexpr std::size_t kSpokenLineBytes = 400;

struct SpokenAlertText {
    std::string name;   // the window's name
    std::string lines;  // the lines, each ended by LF but the last

    // Name and lines as one text, for readers that take a single string.
    std::string whole() const;
};

// `block` holds the block's lines in UTF-8, each ended by LF but the last
// (which may be too). The lines after those spoken are counted at the speed
// of a byte search: a block of millions of short lines is counted in
// milliseconds.
SpokenAlertText spokenAlertText(std::string_view windowName, std::string_view block);

}  // namespace app
