#include "util/blank_test.h"

#include <string_view>

namespace util {

namespace {
// The text is compared with a run of as many spaces taken from this constant,
// which is what caps a blank text at 250 spaces.
constexpr std::string_view kSpaces =
    "                                                  "
    "                                                  "
    "                                                  "
    "                                                  "
    "                                                  ";
static_assert(kSpaces.size() == 250);
}  // namespace

bool isBlank(const std::string& text) {
    if (text.size() > kSpaces.size()) return false;
    return text == kSpaces.substr(0, text.size());
}

}  // namespace util
