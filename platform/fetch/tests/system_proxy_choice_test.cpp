/*
 * Covers the proxy choice in two layers. systemProxyFor is checked as a plain function from
 * settings, script answer, host and environment to a proxy. SystemProxyChoice is checked for when
 * it reads the settings and runs the search again, through a fixture whose callbacks count the
 * calls and whose clock moves only when a test moves it.
 */
#include "platform/fetch/system_proxy_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace platform {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

EnvLookup noEnvironment() {
    return lookupIn({});
}

TEST(SystemProxyFor, TheScriptsAnswerComesFirstThenTheFixedProxy) {
    // No script is set here; each row passes the script's answer in directly.
    const SystemProxySettings fixed{false, "", {"fixed:3128", "*.corp.example;<local>"}};
    struct Case {
        const char* name;
        // Three states: nullopt is no answer and leaves the fixed proxy in play, an empty string
        // is DIRECT, and other text is a list whose first proxy counts.
        AutoProxyAnswer answer;
        const char* host;
        ProxyVariables env;
        std::optional<std::string> proxy;
    } cases[] = {
        {"the script's first proxy", "p1:8080;p2:8080", "feed.example", {}, "p1:8080"},
        {"spaces between proxies", " p1:8080 p2:8080", "feed.example", {}, "p1:8080"},
        {"DIRECT from the script beats the fixed proxy", "", "feed.example", {}, std::nullopt},
        {"no script answer: the fixed proxy", std::nullopt, "feed.example", {}, "fixed:3128"},
        {"the fixed proxy's bypass list", std::nullopt, "www.corp.example", {}, std::nullopt},
        {"<local> covers the loopback address", std::nullopt, "127.0.0.1", {}, std::nullopt},
        {"no_proxy of the environment joins the bypass list",
         std::nullopt,
         "feed.example",
         {{"no_proxy", "other.example,feed.example"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(systemProxyFor(fixed, c.answer, false, c.host, lookupIn(c.env)), c.proxy);
    }
    // With no script answer, no fixed proxy and an empty environment the request goes direct.
    EXPECT_EQ(systemProxyFor({}, std::nullopt, false, "feed.example", noEnvironment()),
              std::nullopt);
}

// Counts the system's work; the clock is the test's.
class SystemProxyChoiceTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, not copies of its values, so a test can change settings,
    // answer or now after making the choice and the next call sees it.
    SystemProxyChoice choice() {
        return SystemProxyChoice(
            {[this] {
                 ++reads;
                 return settings;
             },
             [this](const std::string& address, const SystemProxySettings&) {
                 searched.push_back(address);
                 return answer;
             }},
            [this] { return now; });
    }
    std::optional<std::string> ask(SystemProxyChoice& c, const std::string& address = "http://feed.example/news") {
        return c.proxyFor(address, false, "feed.example", noEnvironment());
    }

    // A script address and a fixed proxy are both set, so "script:8080" in a result shows that the
    // script's answer won.
    SystemProxySettings settings{false, "http://127.0.0.1:8/proxy.pac", {"fixed:3128", ""}};
    AutoProxyAnswer answer = "script:8080";
    int reads = 0;
    std::vector<std::string> searched;
    SystemProxyChoice::Clock::time_point now{};
};

// A choice is kept for less than five minutes: the ask at minute 4 is served from it, the one at
// minute 5 searches again. A different address searches at once, though the clock has not moved.
TEST_F(SystemProxyChoiceTest, TheScriptRunsOnceForAWhileAndAgainWhenTheAddressChanges) {
    SystemProxyChoice c = choice();
    EXPECT_EQ(ask(c), "script:8080");
    now += minutes(4);
    EXPECT_EQ(ask(c), "script:8080");
    EXPECT_EQ(searched.size(), 1u);
    answer = "newer:8080";
    now += minutes(1);
    EXPECT_EQ(ask(c), "newer:8080");
    EXPECT_EQ(ask(c, "http://other.example/feed"), "newer:8080");
    EXPECT_EQ(searched, (std::vector<std::string>{"http://feed.example/news", "http://feed.example/news",
                                                  "http://other.example/feed"}));
    // One read for each of the three searches; the ask served from the kept choice reads nothing.
    EXPECT_EQ(reads, 3);
}

// The failure at second 10 is remembered, not acted on: the ask at second 10 still gets the kept
// choice, and the one at second 30 searches without a second report.
TEST_F(SystemProxyChoiceTest, AFailedTransferBringsTheNextChoiceForwardButNotBeforeHalfAMinute) {
    SystemProxyChoice c = choice();
    ask(c);
    now += seconds(10);
    c.transferFailed();
    ask(c);
    EXPECT_EQ(searched.size(), 1u) << "searched again within half a minute";
    now += seconds(20);
    ask(c);
    EXPECT_EQ(searched.size(), 2u) << "not searched again after the failure";
    // The new choice keeps its own time: a failure right after it waits again.
    c.transferFailed();
    // 29 seconds after the second search is one short of the half minute.
    now += seconds(29);
    ask(c);
    EXPECT_EQ(searched.size(), 2u);
}

TEST_F(SystemProxyChoiceTest, WithoutScriptSettingsNothingIsSearchedAndTheFixedProxyServes) {
    settings = {false, "", {"fixed:3128", ""}};
    SystemProxyChoice c = choice();
    EXPECT_EQ(ask(c), "fixed:3128");
    EXPECT_TRUE(searched.empty());

    // Auto-detection alone runs the search; when it finds nothing the fixed proxy serves.
    settings.autoDetect = true;
    answer = std::nullopt;
    // A fresh object, because the first would still hold its choice: the clock has not moved
    // since.
    SystemProxyChoice detecting = choice();
    EXPECT_EQ(ask(detecting), "fixed:3128");
    EXPECT_EQ(searched.size(), 1u);
}

}  // namespace
}  // namespace platform
