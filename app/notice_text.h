#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

// The body of the desktop notification an alert posts: the first lines of
// the newest block (leading blank lines skipped), at most kNoticeLines lines
// and kNoticeBytes bytes, never cut inside a UTF-8 character, as plain text:
// the markup characters some notification servers read are escaped.
inline constexpr int kNoticeLines = 4;
inline constexpr std::size_t kNoticeBytes = 300;
std::string noticeBody(const std::string& block);

// The same for a block held as lines, line `i` given by `lineAt(i)`: only
// its first lines are read (the leading blank ones among at most 1000), and
// of each only as much as a notice holds.
std::string noticeBody(int lineCount, const std::function<std::string_view(int)>& lineAt);

}  // namespace app
