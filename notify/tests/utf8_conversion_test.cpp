/*
 * Checks convertFromUtf8 against a table of inputs: texts that come back unchanged, bytes and
 * characters replaced by U+FFFD, and broken sequences that fail the whole conversion.
 */
#include "notify/utf8_conversion.h"

#include <gtest/gtest.h>

namespace {

// An empty optional in out means that the conversion as a whole must fail, which differs from an
// empty text.
struct Case {
    const char* name;
    std::string in;
    std::optional<std::string> out;
};

TEST(ConvertFromUtf8, FollowsTheSequenceRules) {
    using namespace std::string_literals;
    const std::string fffd = "\xEF\xBF\xBD";
    // The overlong case gives A because 0xC1 leaves 1 and 0x81 adds 1: 1 * 64 + 1 = 65. Literals
    // are split where a following letter would be read as part of the hex escape, and the NUL case
    // needs the s suffix to keep what follows the NUL.
    const Case cases[] = {
        {"ascii with line breaks", "a\r\nb\rc\n", "a\r\nb\rc\n"},
        {"two-byte", "Καλημέρα", "Καλημέρα"},
        {"three-byte", "€ ≠ ∞", "€ ≠ ∞"},
        {"four-byte kept", "ok \xF0\x9F\x94\x94", "ok \xF0\x9F\x94\x94"},
        {"overlong two-byte decodes to its code", "\xC1\x81", "A"},
        {"truncated two-byte at the end", "abc\xCE", std::nullopt},
        {"truncated three-byte at the end", "abc\xE2\x82", std::nullopt},
        {"bad continuation",
         "a\xCE"
         "Ab",
         std::nullopt},
        {"bad continuation in three-byte", "\xE2\x82(", std::nullopt},
        {"stray continuation byte", "a\x80z", "a" + fffd + "z"},
        {"bytes that start nothing", "\xF8\xFF", fffd + fffd},
        {"NUL", "a\0b"s, "a" + fffd + "b"},
        {"surrogate half", "\xED\xA0\x80", fffd},
        {"empty", "", ""},
        {"leads beyond the last character", "a\xF5\xF6\xF7z", "a" + fffd + fffd + fffd + "z"},
        {"four-byte lead without continuations", "a\xF0z", "a" + fffd + "z"},
        {"four-byte lead with one continuation", "\xF4\x80z", fffd + fffd + "z"},
        {"four-byte lead cut off at the end", "ok\xF0\x9F\x94", "ok" + fffd + fffd + fffd},
        {"line and paragraph separators start no line", "a\xE2\x80\xA8" "b\xE2\x80\xA9",
         "a" + fffd + "b" + fffd},
        {"text-box frame marks", "\xEF\xB7\x90x\xEF\xB7\x91", fffd + "x" + fffd},
    };
    for (const auto& c : cases) EXPECT_EQ(notify::convertFromUtf8(c.in), c.out) << c.name;
}

}  // namespace
