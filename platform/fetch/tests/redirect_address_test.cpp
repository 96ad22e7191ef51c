/*
 * Checks how a redirect's location becomes the next address to request, or is refused with a
 * reason. One helper folds an unsplittable base, a refusal and a resolved address into a single
 * string, so the tests can compare plain text. The cases cover relative references, what becomes
 * of the base's query, and refusals.
 */
#include "platform/fetch/redirect_address.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The "refused: " prefix keeps a refusal from being equal to an expected address.
std::string resolved(const std::string& from, const std::string& location) {
    const auto address = splitAddress(from);
    if (!address) return "bad base";
    const auto next = redirectAddress(*address, location);
    if (const auto* refused = std::get_if<UnfollowableRedirect>(&next))
        return "refused: " + refused->reason;
    return std::get<std::string>(next);
}

// The reference resolution examples of RFC 3986, section 5.4, with the base's path and query
// kept as they are; a fragment is never requested.
TEST(RedirectAddress, ResolvesReferencesAgainstTheAddressRequested) {
    // A relative path replaces the last segment, "d;p": "../g" starts from /b/c/, climbs to /b/
    // and gives /b/g. Climbing stops at the root, so "../../../g" gives /g.
    const std::string base = "http://a/b/c/d;p?q";
    const struct {
        const char* location;
        const char* expected;
    } cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q"},
        {"g#s", "http://a/b/c/g"},
        {"", "refused: a redirect without an address"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"  /padded  ", "http://a/padded"},
        {"https://x:8443/p?k", "https://x:8443/p?k"},
        {"HTTPS://x/p", "https://x/p"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(base, c.location), c.expected) << c.location;
}

TEST(RedirectAddress, TheQueryGoesOnlyWhereTheRedirectNamesIt) {
    const std::string base = "http://source:81/feed?extpassword=a b#c";
    EXPECT_EQ(resolved(base, "/other"), "http://source:81/other");
    EXPECT_EQ(resolved(base, "http://elsewhere/feed"), "http://elsewhere/feed");
    // Only the scheme comes from the base here; its port 81 belongs to the old server and is not
    // carried over.
    EXPECT_EQ(resolved(base, "//elsewhere/feed"), "http://elsewhere/feed");
    EXPECT_EQ(resolved(base, "http://elsewhere/feed?extpassword=x"),
              "http://elsewhere/feed?extpassword=x");
    // Neither path nor query: the same address, query and all (a "#" in it included).
    EXPECT_EQ(resolved(base, "#top"), "http://source:81/feed?extpassword=a b#c");
    EXPECT_EQ(resolved("https://s/feed?q", "/x"), "https://s/x");
}

TEST(RedirectAddress, RefusesOtherSchemesAndUnusableAddresses) {
    const struct {
        const char* location;
        const char* reasonHas;
    } cases[] = {
        {"file:///etc/passwd", "scheme (file)"},
        {"ftp://a/b", "scheme (ftp)"},
        {"javascript:alert(1)", "scheme (javascript)"},
        {"http:/no-server", "without a server"},
        {"http://user@host/p", "unusable"},
        {"http://host:99999/p", "unusable"},
    };
    // The reason is matched by a fragment, so the wording around it may change. The prefix is
    // checked as well, since an address could contain the same fragment. Port 99999 is refused
    // because ports end at 65535.
    for (const auto& c : cases) {
        const std::string outcome = resolved("http://a/b", c.location);
        EXPECT_NE(outcome.find("refused: "), std::string::npos) << c.location << " " << outcome;
        EXPECT_NE(outcome.find(c.reasonHas), std::string::npos) << c.location << " " << outcome;
    }
}

}  // namespace
}  // namespace platform
