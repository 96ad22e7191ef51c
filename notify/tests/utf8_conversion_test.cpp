/*
 * Checks convertFromUtf8 against a table of short inputs, then against a long text with one bad
 * byte put in at several places. Inputs are written as raw bytes where they are ill-formed or
 * their exact form matters.
 */
#include "notify/utf8_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8, as a std::string so that + can join it to literals.
const std::string fffd = "\xEF\xBF\xBD";

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

TEST(ConvertFromUtf8, KeepsEveryCharacterAndReplacesEachIllFormedPart) {
    // The number of replacements follows from where a sequence breaks. E0 80 AF gives three, since
    // 80 is below the A0 that E0 needs next, and 80 and AF then stand alone; E2 82 before a
    // bracket gives one, since both bytes could still begin a character. The NUL input needs the s
    // suffix, or it would end at its first NUL. Some literals are split because a hex escape would
    // take a following letter such as b as another digit.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii with every line break", "a\r\nb\rc\n", "a\r\nb\rc\n"},
        {"two-byte", "Καλημέρα", "Καλημέρα"},
        {"three-byte", "€ ≠ ∞", "€ ≠ ∞"},
        {"four-byte", "ok \xF0\x9F\x94\x94", "ok \xF0\x9F\x94\x94"},
        {"edges of the table", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"NUL shows as the symbol for null", "a\0b\0"s, "a\xE2\x90\x80" "b\xE2\x90\x80"},
        {"stray continuation bytes, one each", "a\x80\xBFz", "a" + fffd + fffd + "z"},
        {"bytes that start nothing", "\xC0\xC1\xF5\xF8\xFF", fffd + fffd + fffd + fffd + fffd},
        {"overlong line feed forges no line break", "_____\xC0\x8A_____", "_____" + fffd + fffd + "_____"},
        {"overlong three-byte", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", fffd + fffd + fffd + fffd},
        {"surrogate half", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"Latin-1 byte between letters", "caf\xE9 ok", "caf" + fffd + " ok"},
        {"lead followed by ASCII keeps the ASCII", "a\xCE"
                                                   "Ab",
         "a" + fffd + "Ab"},
        {"broken three-byte is one part", "\xE2\x82(", fffd + "("},
        {"broken four-byte is one part", "\xF0\x9F\x94z", fffd + "z"},
        {"broken sequence before a line break", "\xE2\x82\r\nx", fffd + "\r\nx"},
        {"two-byte cut off at the end", "abc\xCE", "abc" + fffd},
        {"three-byte cut off at the end", "abc\xE2\x82", "abc" + fffd},
        {"four-byte cut off at the end", "ok\xF0\x9F\x94", "ok" + fffd},
        {"lead cut off then a new lead", "\xE2\xE2\x82\xAC", fffd + "€"},
        {"line and paragraph separators start no line",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "a" + fffd + "b" + fffd},
        {"text-box frame marks", "\xEF\xB7\x90x\xEF\xB7\x91", fffd + "x" + fffd},
    };
    for (const auto& c : cases) EXPECT_EQ(notify::convertFromUtf8(c.in), c.out) << c.name;
}

// One bad byte in an old block spoils nothing else of a long history, and
// the fast run over plain bytes ends at it wherever it stands.
TEST(ConvertFromUtf8, OneBadByteInALongTextReplacesOnlyItself) {
    std::string history;
    for (int i = 0; i < 2000; ++i) history += "_____\r\nμήνυμα " + std::to_string(i) + "\r\n";
    // The start, the first Greek letter after the 7 bytes of the first line, a space far inside,
    // and the gap between the last CR and LF. None splits a character, which would spoil that one
    // too. E9 begins a three-byte sequence, but no byte following it here can continue one, so it
    // is replaced alone.
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, history.find(' ', 4000), history.size() - 1}) {
        std::string broken = history;
        broken.insert(at, 1, '\xE9');
        std::string expected = history;
        expected.insert(at, fffd);
        EXPECT_EQ(notify::convertFromUtf8(broken), expected) << "at " << at;
    }
}

}  // namespace
