// Password sealing with the system's data protection. Under Wine the key is not
// tied to the user, so these tests check the sealed form and how the calls are
// made (entropy bound to the header, no prompt), not the protection itself.
#include <gtest/gtest.h>

#include "platform/password/password.h"

namespace {

using Status = platform::OpenedPassword::Status;
const std::string kHeader = "{veltrask-sealed-1}dpapi:";

TEST(DpapiPassword, SealsIntoTheVersionedFormAndOpensAgain) {
    const std::string plains[] = {"a", "pass word", "ÄÖü € 日本", std::string(500, 'x')};
    for (const std::string& plain : plains) {
        const std::string sealed = platform::sealPassword(plain);
        ASSERT_TRUE(sealed.starts_with(kHeader)) << sealed;
        if (plain.size() >= 4) {
            EXPECT_EQ(sealed.find(plain), std::string::npos);
        }
        // One line of text an ini file can hold as it is.
        EXPECT_EQ(sealed.find_first_of("\r\n=;[] "), std::string::npos) << sealed;
        const auto opened = platform::openPassword(sealed);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_EQ(opened.plain, plain);
    }
}

TEST(DpapiPassword, EmptyStaysEmptyAndAPlainValueComesBackAsItIs) {
    EXPECT_EQ(platform::sealPassword(""), "");
    const auto opened = platform::openPassword("legacy clear");
    EXPECT_EQ(opened.status, Status::Plain);
    EXPECT_EQ(opened.plain, "legacy clear");
}

TEST(DpapiPassword, RefusesOtherFormsAndAlteredValues) {
    const std::string sealed = platform::sealPassword("secret");
    // A change in the sealed data near its end (the cipher text and its check
    // value; Wine does not check the blob's leading description fields).
    std::string flipped = sealed;
    char& changed = flipped[flipped.size() - 30];
    changed = changed == 'A' ? 'B' : 'A';
    std::string otherVersion = sealed;
    otherVersion[kHeader.find('1')] = '2';
    const std::string cases[] = {
        flipped,                                       // the blob altered
        otherVersion,                                  // a later form
        "{veltrask-sealed-1}dpapj:" + sealed.substr(kHeader.size()),  // moved to another tag
        "{veltrask-sealed-1}secret-service:AAAA",      // sealed on Linux
        kHeader + "not*base64",
        kHeader,
    };
    for (const auto& value : cases) {
        const auto opened = platform::openPassword(value);
        EXPECT_EQ(opened.status, Status::CannotOpen) << value;
        EXPECT_TRUE(opened.plain.empty());
    }
}

}  // namespace
