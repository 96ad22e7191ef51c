#include "settings/refresh_number.h"

#include <gtest/gtest.h>

namespace {

TEST(RefreshNumber, ReadsWholeNumbersAndGivesTwoForEverythingElse) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"10", 10},
        {"150", 150},
        {"1", 1},
        {"0", 0},
        {" 7", 7},
        {"   +7", 7},
        {"-3", -3},
        {"$10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {"x10", 16},
        {"X10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        // not numbers
        {"", 2},
        {"abc", 2},
        {"7 ", 2},
        {"1.5", 2},
        {"1,5", 2},
        {"2147483648", 2},
        {"$80000000", 2},
        {"99999999999", 2},
        {"+", 2},
        {"-", 2},
        {"$", 2},
        {"0x", 2},
        {"\t7", 2},
        {"+-7", 2},
        {"$g", 2},
        {"   ", 2},
        {"0x-1", 2},
        {"1e3", 2},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(settings::refreshNumber(text), number) << '"' << text << '"';
}

TEST(PollPeriod, IsTheNumberTimesAThousandIn32Bits) {
    EXPECT_EQ(settings::pollPeriodMs("10"), 10000u);
    EXPECT_EQ(settings::pollPeriodMs("150"), 150000u);
    EXPECT_EQ(settings::pollPeriodMs("abc"), 2000u);
    EXPECT_EQ(settings::pollPeriodMs("0"), 0u);
    EXPECT_EQ(settings::pollPeriodMs("-1"), 4294966296u);
    EXPECT_EQ(settings::pollPeriodMs("5000000"), 5000000u * 1000u);  // wraps, as formed in 32 bits
}

TEST(RequestAddress, EncodesThePasswordAndOnlyWhatCannotStandInTheAddress) {
    struct Case {
        const char* address;
        const char* password;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", ""},
        {"", "pw", ""},
        // Letters, digits and "-._~" go out byte for byte, as they always did.
        {"http://h/feed", "Abc-09._~z", "http://h/feed?extpassword=Abc-09._~z"},
        // Anything else in the password is encoded, so the server reads it whole.
        {"http://h/feed?x=1", "a b#%&+=/?", "http://h/feed?x=1?extpassword=a%20b%23%25%26%2B%3D%2F%3F"},
        {"http://h/f", "\xCE\xB1\x01\x7F", "http://h/f?extpassword=%CE%B1%01%7F"},
        // The address keeps what its owner wrote, escapes included; only
        // bytes that may not stand in a request line are encoded, and the
        // server name before the path is left alone.
        {"http://h:81/a%20b/c d?q=\xCE\xB1\t", "p",
         "http://h:81/a%20b/c%20d?q=%CE%B1%09?extpassword=p"},
        {" http://h/ ", " p ", " http://h/%20?extpassword=%20p%20"},
        {"HTTPS://h/x\r\ny", "", "HTTPS://h/x%0D%0Ay?extpassword="},
        {"h/a b", "", "h/a%20b?extpassword="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings::requestAddress(c.address, c.password), c.expected)
            << c.address << " / " << c.password;
    }
}

}  // namespace
