// The system's proxy settings turned into the variables the shared proxy
// choice reads, and the choice made from them.
#include <gtest/gtest.h>

#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/windows_proxy_settings.h"

namespace {

using Variables = std::map<std::string, std::string>;

TEST(SystemProxy, SettingsBecomeProxyVariables) {
    struct Case {
        platform::WindowsProxySettings settings;
        Variables expected;
    };
    // No proxy gives no variables, even with "<local>" set. A bare address serves both schemes,
    // and the ftp entry is dropped. In the bypass list "*.corp.example" loses its "*.", "10.*" is
    // left out, and "<local>" becomes the three loopback names.
    const Case cases[] = {
        {{"", "<local>"}, {}},
        {{"proxy:8080", ""}, {{"http_proxy", "proxy:8080"}, {"https_proxy", "proxy:8080"}}},
        {{"http=p1:80;https=p2:443;ftp=p3:21", ""},
         {{"http_proxy", "p1:80"}, {"https_proxy", "p2:443"}}},
        {{"https=p2:443", "*.corp.example; intranet;<local>;10.*"},
         {{"https_proxy", "p2:443"},
          {"no_proxy", "corp.example,intranet,localhost,127.0.0.1,::1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::proxyVariablesFrom(c.settings), c.expected) << c.settings.proxy;
}

TEST(SystemProxy, TheChoiceFollowsTheSystemSettings) {
    const Variables variables =
        platform::proxyVariablesFrom({"http=p1:80", "*.corp.example;<local>"});
    // Stands in for the process environment, so the outcome depends on the variables above and not
    // on the machine running the test.
    const platform::EnvLookup env = [&](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(platform::proxyFor(false, "www.example.org", env), "p1:80");
    // no_proxy holds "corp.example", which also covers hosts below it.
    EXPECT_EQ(platform::proxyFor(false, "www.corp.example", env), std::nullopt);
    EXPECT_EQ(platform::proxyFor(false, "127.0.0.1", env), std::nullopt);
    // The settings name a proxy for http alone, and a secure request must not fall back to it.
    EXPECT_EQ(platform::proxyFor(true, "www.example.org", env), std::nullopt);
}

}  // namespace
