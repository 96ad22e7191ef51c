#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The body of the desktop notification an alert posts: the first lines of
// the newest block (leading blank lines skipped), at most kNoticeLines lines
// and kNoticeBytes bytes, never cut inside a UTF-8 character, as plain text:
// the markup characters some notification servers read are escaped.
inline constexpr int kNoticeLines = 4;
inline constexpr std::size_t kNoticeBytes = 300;
// The side, in pixels, of the program's picture sent with a notice.
inline constexpr int kNoticeImageSize = 64;
std::string noticeBody(const std::string& block);

// The same for a block held as lines, line `i` given by `lineAt(i)`: only
// its first lines are read (the leading blank ones among at most 1000), and
// of each only as much as a notice holds.
std::string noticeBody(int lineCount, const std::function<std::string_view(int)>& lineAt);

// Whether a notification server, by its name and the capabilities it
// states, keeps the notices it showed for later: it says so ("persistence"),
// or it is one known to keep a log without saying so (xfce4-notifyd).
bool keepsNoticeHistory(std::string_view serverName, const std::vector<std::string>& capabilities);

}  // namespace app
