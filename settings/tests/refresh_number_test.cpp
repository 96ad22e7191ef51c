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

TEST(RequestAddress, JoinsWithNothingTrimmedOrEscaped) {
    EXPECT_EQ(settings::requestAddress("", ""), "?extpassword=");
    EXPECT_EQ(settings::requestAddress("http://h/feed?x=1", "a b#%&"),
              "http://h/feed?x=1?extpassword=a b#%&");
    EXPECT_EQ(settings::requestAddress(" http://h/ ", " p "), " http://h/ ?extpassword= p ");
}

}  // namespace
