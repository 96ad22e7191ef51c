/*
 * Tables of cases pin down which hosts a no_proxy list covers and which proxy the environment
 * gives for a plain or a TLS request; a few direct checks tell HTTP proxies from SOCKS ones. The
 * environment is a map handed over through a lookup function, so the process's real variables play
 * no part. Each table row runs under its own trace, so a failure names the row and the later rows
 * still run.
 */
#include "platform/fetch/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

TEST(NoProxy, CoversNamesDomainsAndAddresses) {
    struct Case {
        const char* host;
        const char* list;
        bool covered;
    } cases[] = {
        {"example.com", "*", true},
        {"example.com", "example.com", true},
        {"EXAMPLE.com", "example.COM", true},
        {"www.example.com", "example.com", true},
        {"www.example.com", ".example.com", true},
        {"example.com.", "example.com", true},
        {"notexample.com", "example.com", false},
        {"example.com", "www.example.com", false},
        {"example.com", "other.org, example.com", true},
        {"example.com", "other.org example.com", true},
        {"example.com", "", false},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.2", "127.0.0.1", false},
        {"127.0.0.2", "127.0.0.0/8", true},
        {"128.0.0.1", "127.0.0.0/8", false},
        {"10.1.2.3", "10.1.2.0/23", true},
        {"[::1]", "::1", true},
        {"[2001:db8::5]", "2001:db8::/32", true},
        {"[2001:db9::5]", "2001:db8::/32", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " in '" + c.list + "'");
        EXPECT_EQ(noProxyCovers(c.host, c.list), c.covered);
    }
}

TEST(ProxyFor, ReadsTheEnvironmentLikeTheHttpLibrary) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        bool tls;
        Env env;
        // nullopt means the request goes direct.
        std::optional<std::string> proxy;
    } cases[] = {
        {"nothing set", false, {}, std::nullopt},
        {"http_proxy", false, {{"http_proxy", "p:1"}}, "p:1"},
        {"upper-case HTTP_PROXY is ignored", false, {{"HTTP_PROXY", "p:1"}}, std::nullopt},
        {"http_proxy does not serve TLS", true, {{"http_proxy", "p:1"}}, std::nullopt},
        {"HTTPS_PROXY", true, {{"HTTPS_PROXY", "s:1"}}, "s:1"},
        {"https_proxy first", true, {{"https_proxy", "s:1"}, {"HTTPS_PROXY", "S:2"}}, "s:1"},
        {"all_proxy", false, {{"all_proxy", "a:1"}}, "a:1"},
        {"ALL_PROXY", true, {{"ALL_PROXY", "A:1"}}, "A:1"},
        {"no_proxy names the host",
         false,
         {{"http_proxy", "p:1"}, {"no_proxy", "host"}},
         std::nullopt},
        {"NO_PROXY names the host",
         false,
         {{"http_proxy", "p:1"}, {"NO_PROXY", "host"}},
         std::nullopt},
        {"no_proxy names another", false, {{"http_proxy", "p:1"}, {"no_proxy", "other"}}, "p:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing variable gives nullopt, not an empty string, so unset stays distinct from set
        // to nothing.
        const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(proxyFor(c.tls, "host", env), c.proxy);
    }
}

// The scheme's case does not matter, and an address without a scheme counts as an HTTP proxy.
TEST(ProxyFor, HttpProxiesTakeTheWholeAddressSocksDoNot) {
    EXPECT_TRUE(isHttpProxy("127.0.0.1:3128"));
    EXPECT_TRUE(isHttpProxy("http://proxy:3128"));
    EXPECT_TRUE(isHttpProxy("HTTPS://proxy"));
    EXPECT_FALSE(isHttpProxy("socks5://proxy:1080"));
    EXPECT_FALSE(isHttpProxy("socks5h://proxy:1080"));
}

}  // namespace
}  // namespace platform
