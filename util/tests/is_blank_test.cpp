/*
 * Pins down the limit of isBlank: the empty string and runs of 1 and 250 spaces are blank, while
 * 251 spaces, other white space and a NUL byte are not.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/blank_test.h"

namespace {

using util::isBlank;

TEST(IsBlank, EmptyAndUpTo250SpacesAreBlank) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" "));
    EXPECT_TRUE(isBlank(std::string(250, ' ')));
}

TEST(IsBlank, AnythingElseIsNot) {
    EXPECT_FALSE(isBlank(std::string(251, ' ')));
    EXPECT_FALSE(isBlank(std::string(1000, ' ')));
    EXPECT_FALSE(isBlank("\t"));
    EXPECT_FALSE(isBlank(" \t "));
    EXPECT_FALSE(isBlank("\r\n"));
    // Built by count because a plain "\0" literal would convert to an empty string, which is
    // blank.
    EXPECT_FALSE(isBlank(std::string(1, '\0')));
    EXPECT_FALSE(isBlank("\xA0"));  // no-break space in the single-byte code pages
    EXPECT_FALSE(isBlank("  x"));
    EXPECT_FALSE(isBlank(std::string(249, ' ') + "x"));
}

}  // namespace
