/*
 * Two tables fix what splitAddress accepts and what it refuses. Accepted addresses are compared
 * part by part: TLS flag, server, host, port and target. Refused ones must give an empty optional,
 * with no partial result.
 */
#include "platform/fetch/request_address.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Split {
    const char* url;
    bool tls;
    // The server keeps a port that was written out, while the host never has one:
    // "example.com:8080" gives the host "example.com" and the port 8080.
    const char* server;
    const char* host;
    // Without a port in the address the scheme decides: 443 for https, 80 for http or no scheme.
    int port;
    // Expected character for character: the space, the "#" and the "%41" in "a b#c%41&d" come
    // through neither encoded, decoded nor cut off.
    const char* target;
};

TEST(SplitAddress, DividesServerAndTarget) {
    const Split cases[] = {
        {"http://example.com/feed?extpassword=x", false, "example.com", "example.com", 80,
         "/feed?extpassword=x"},
        {"HTTP://example.com/feed?extpassword=x", false, "example.com", "example.com", 80,
         "/feed?extpassword=x"},
        {"hTtP://example.com/feed?extpassword=x", false, "example.com", "example.com", 80,
         "/feed?extpassword=x"},
        {"example.com/feed?extpassword=x", false, "example.com", "example.com", 80,
         "/feed?extpassword=x"},
        {"example.com:8080/feed", false, "example.com:8080", "example.com", 8080, "/feed"},
        {"https://example.com/feed", true, "example.com", "example.com", 443, "/feed"},
        {"HTTPS://example.com:8443/f?extpassword=a b#c%41&d", true, "example.com:8443",
         "example.com", 8443, "/f?extpassword=a b#c%41&d"},
        {"http://[::1]:81/x", false, "[::1]:81", "[::1]", 81, "/x"},
        {"http://host/", false, "host", "host", 80, "/"},
        {"http://host/a/b?page=2?extpassword=p", false, "host", "host", 80,
         "/a/b?page=2?extpassword=p"},
        // Only the first "/" divides; what follows is the target, colons and all.
        {"host/http://other:1/x", false, "host", "host", 80, "/http://other:1/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto address = splitAddress(c.url);
        // ASSERT leaves the test at a refused address, since the checks below read through the
        // optional.
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->tls, c.tls);
        EXPECT_EQ(address->server, c.server);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->target, c.target);
    }
}

TEST(SplitAddress, FailsWithoutPathOrWithAnotherScheme) {
    const char* cases[] = {
        "",
        "http://example.com",         // no "/" at all
        "example.com?extpassword=x",  // the query straight after the server
        "ftp://example.com/x",        // "ftp:" is no server name
        "file:///etc/passwd",
        "mailto:a@b/c",
        "https:/host/x",
        "http://http://host/x",  // only one scheme is dropped
        "/feed",                 // empty server
        "http://:80/x",
        "http://host:/x",
        "http://host:0/x",
        "http://host:65536/x",
        "http://host:8o/x",
        "http://user@host/x",  // no credentials in the address
        "http://[::1/x",
        "http://[::1]x/y",
        "http://host/a\r\nX-Injected: 1",  // a line break would split the request
    };
    for (const char* url : cases) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(splitAddress(url).has_value());
    }
}

}  // namespace
}  // namespace platform
