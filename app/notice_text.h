#pragma once

#include <string>

namespace app {

// The body of the desktop notification an alert posts: the first lines of
// the newest block (leading blank lines skipped), at most kNoticeLines lines
// and kNoticeBytes bytes, never cut inside a UTF-8 character, as plain text:
// the markup characters some notification servers read are escaped.
inline constexpr int kNoticeLines = 4;
inline constexpr std::size_t kNoticeBytes = 300;
std::string noticeBody(const std::string& block);

}  // namespace app
