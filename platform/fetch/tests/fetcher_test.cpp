#include "platform/fetch/fetcher.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/fetch/tests/test_app.h"
#include "tests/support/datasource.h"
#include "util/app_error.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Mode = testsupport::DataSource::Mode;
using std::chrono::milliseconds;

std::string request(const std::string& target, const std::string& host) {
    return "GET " + target + " HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: UtilMind HTTPGet\r\nAccept: */*\r\n\r\n";
}

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// A port on 127.0.0.1 where nobody listens: bound by the system, then released.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long long kib = 0;
    std::string unit;
    while (status >> name) {
        if (name == field + ":") {
            status >> kib >> unit;
            return kib * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Small limits, so the failure cases end quickly; each case lowers only what it tests.
FetchLimits testLimits() {
    FetchLimits limits;
    limits.connect = milliseconds(5000);
    limits.stall = milliseconds(10000);
    limits.total = milliseconds(30000);
    limits.maxBody = std::size_t{4} << 20;
    return limits;
}

class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Proxy settings of the machine must not bend the requests under test.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            env.set(name, nullptr);
        source.start();
        fetcher = std::make_unique<Fetcher>();
        fetcher->limits = testLimits();
        fetcher->onResponse = [this](Fetcher*, const std::string& result) {
            ++done;
            last = result;
        };
        fetcher->onFailure = [this](Fetcher*, const FetchFailure& why) {
            ++errors;
            failure = why;
        };
    }

    // Waits, handling events, until the running transfer has been handled.
    bool waitIdle(milliseconds bound = milliseconds(30000)) {
        return QTest::qWaitFor([this] { return !fetcher->busy(); },
                               static_cast<int>(bound.count()));
    }

    void fetch(const std::string& url) {
        fetcher->address = url;
        fetcher->fetch();
        ASSERT_TRUE(waitIdle());
    }

    // Waits without handling events, so nothing is delivered meanwhile.
    static bool waitThreadsEnded() {
        for (int i = 0; i < 1000 && Fetcher::transferThreadsAlive() > 0; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        return Fetcher::transferThreadsAlive() == 0;
    }

    EnvGuard env;
    testsupport::DataSource source;
    std::unique_ptr<Fetcher> fetcher;
    int done = 0;
    int errors = 0;
    std::string last;
    FetchFailure failure;
};

TEST_F(FetchTest, SendsExactlyTheRequestForEachAddressForm) {
    source.setBody(200, "hello");
    const std::string a = source.authority();
    const std::string port = std::to_string(source.dataPort());
    const struct {
        std::string url;
        std::string target;
        std::string host;
    } cases[] = {
        {"http://" + a + "/feed?extpassword=pw", "/feed?extpassword=pw", a},
        {"HTTP://" + a + "/feed?extpassword=pw", "/feed?extpassword=pw", a},
        {a + "/feed?extpassword=pw", "/feed?extpassword=pw", a},
        {"http://localhost:" + port + "/feed", "/feed", "localhost:" + port},
        {"http://" + a + "/feed?page=2?extpassword=pw", "/feed?page=2?extpassword=pw", a},
        {"http://" + a + "/feed?extpassword=a b#c%41&d", "/feed?extpassword=a b#c%41&d", a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const int before = done;
        fetch(c.url);
        EXPECT_EQ(done, before + 1);
        EXPECT_EQ(last, "hello");
        const auto received = source.requests();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), request(c.target, c.host));
    }
    EXPECT_EQ(source.requests().size(), std::size(cases));
    EXPECT_EQ(errors, 0);
}

TEST_F(FetchTest, RunsOneTransferAtATimeAndLosesTicksWhileBusy) {
    source.setBody(200, "slow");
    source.setMode(Mode::Trickle, 100);
    bool busyInHandler = false;
    fetcher->onResponse = [&](Fetcher* sender, const std::string& result) {
        ++done;
        last = result;
        busyInHandler = sender->busy();
        sender->fetch();  // a tick during the handler: must not start a fetch
    };
    fetcher->address = source.url("/feed");
    fetcher->fetch();
    // Returned without waiting for the network: the body trickles for about 400 ms.
    EXPECT_TRUE(fetcher->busy());
    EXPECT_EQ(done, 0);
    fetcher->fetch();
    fetcher->fetch();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(done, 1);
    EXPECT_EQ(last, "slow");
    EXPECT_TRUE(busyInHandler);
    // Neither the ticks during the transfer nor the one in the handler were kept for later.
    EXPECT_FALSE(fetcher->busy());
    EXPECT_EQ(source.requests().size(), 1u);
}

TEST_F(FetchTest, ChangesDuringATransferAffectOnlyTheNextOne) {
    source.setBody(200, "slow");
    source.setMode(Mode::Trickle, 50);
    fetcher->address = source.url("/first?extpassword=old");
    fetcher->fetch();
    fetcher->address = source.url("/second?extpassword=new");
    fetcher->userAgent = "Changed Agent";
    ASSERT_TRUE(waitIdle());
    source.setBody(200, "fast");
    fetcher->fetch();
    ASSERT_TRUE(waitIdle());

    const auto received = source.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], request("/first?extpassword=old", source.authority()));
    EXPECT_NE(received[1].find("GET /second?extpassword=new HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(received[1].find("\r\nUser-Agent: Changed Agent\r\n"), std::string::npos);
    EXPECT_EQ(done, 2);
}

TEST_F(FetchTest, EachFaultyAnswerFailsWithItsKindWithinItsLimitAndTheNextFetchWorks) {
    using Kind = FailureKind;
    const std::string body = "0123456789";
    const struct Case {
        const char* name;
        std::function<std::string(testsupport::DataSource&)> prepare;  // gives the address
        std::function<void(FetchLimits&)> limit;
        std::size_t requests;  // reaching the server
        Kind kind;
        int status = 0;
        std::string detailHas = {};
    } cases[] = {
        {"never answers",
         [](auto& s) {
             s.setMode(Mode::Silent);
             return s.url("/feed");
         },
         [](auto& l) { l.stall = milliseconds(300); }, 1, Kind::NoAnswer, 0, "nothing received"},
        {"trickle slower than the stall limit",
         [](auto& s) {
             s.setBody(200, "abcdef");
             s.setMode(Mode::Trickle, 1000);
             return s.url("/feed");
         },
         [](auto& l) { l.stall = milliseconds(300); }, 1, Kind::NoAnswer, 0, "nothing received"},
        {"trickle below the least speed",
         [](auto& s) {
             s.setBody(200, std::string(400, 'x'));
             s.setMode(Mode::Trickle, 20);
             return s.url("/feed");
         },
         [](auto& l) { l.slowAfter = milliseconds(800); }, 1, Kind::NoAnswer, 0, "a second"},
        {"trickle longer than the total limit",
         [](auto& s) {
             s.setBody(200, std::string(200, 'x'));
             s.setMode(Mode::Trickle, 50);
             return s.url("/feed");
         },
         [](auto& l) { l.total = milliseconds(800); }, 1, Kind::NoAnswer, 0, "not done within"},
        {"endless body",
         [](auto& s) {
             s.setMode(Mode::Endless);
             return s.url("/feed");
         },
         [](auto& l) {
             l.maxBody = std::size_t{1} << 20;
             l.total = milliseconds(800);
         },
         1, Kind::NoAnswer},
        {"reset before any byte",
         [](auto& s) {
             s.setBody(200, "never sent");
             s.setMode(Mode::Reset);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::CutShort},
        {"reset in the body",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::Reset, 4);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::CutShort},
        {"closed before the stated length",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::CloseEarly, 4);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::CutShort},
        {"stated length larger than the body",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::Claim, 4000);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::CutShort},
        {"chunked body without its last chunk",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::ChunkedCut, 3);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::CutShort},
        {"404 with a body",
         [](auto& s) {
             s.setBody(404, "not here");
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::HttpStatus, 404, "Not Found"},
        {"500 with a body",
         [](auto& s) {
             s.setBody(500, "server error text");
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::HttpStatus, 500, "Internal Server Error"},
        {"503 cut short",
         [&](auto& s) {
             s.setBody(503, body);
             s.setMode(Mode::CloseEarly, 2);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::HttpStatus, 503, "Service Unavailable"},
        {"redirect to a file",
         [](auto& s) {
             s.setBody(200, "text");
             s.setRoute("/feed", 302, "file:///etc/passwd");
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::BadRedirect, 302, "file"},
        {"redirect to ftp",
         [](auto& s) {
             s.setBody(200, "text");
             s.setRoute("/feed", 301, "ftp://" + s.authority() + "/feed");
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::BadRedirect, 301, "ftp"},
        {"a sixth redirect",
         [](auto& s) {
             s.setBody(200, "text");
             s.setRoute("/loop", 302, "/loop");
             return s.url("/loop?extpassword=pw");
         },
         [](auto&) {}, 6, Kind::BadRedirect, 0, "more than 5"},
        {"HTTP/0.9 answer",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::Http09);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::NotHttp},
        {"empty body",
         [](auto& s) {
             s.setBody(200, "");
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::EmptyBody},
        {"stated length of zero",
         [&](auto& s) {
             s.setBody(200, body);
             s.setMode(Mode::Claim, 0);
             return s.url("/feed");
         },
         [](auto&) {}, 1, Kind::EmptyBody},
        {"connection refused",
         [](auto&) { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/feed"; },
         [](auto&) {}, 0, Kind::Refused},
        {"data port closed",
         [](auto& s) {
             s.setListening(false);
             return s.url("/feed");
         },
         [](auto&) {}, 0, Kind::Refused},
        {"name that does not resolve",
         [](auto&) { return std::string("http://no-such-host.invalid/feed"); },
         [](auto& l) { l.connect = milliseconds(3000); }, 0, Kind::NotFound},
        {"no path after the server", [](auto& s) { return s.authority() + "?extpassword=pw"; },
         [](auto&) {}, 0, Kind::NoAddress},
        {"another scheme", [](auto& s) { return "ftp://" + s.authority() + "/feed"; }, [](auto&) {},
         0, Kind::NoAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source.reset();
        done = errors = 0;
        failure = FetchFailure{};
        fetcher->limits = testLimits();
        c.limit(fetcher->limits);
        const auto governing = std::min({fetcher->limits.stall, fetcher->limits.total,
                                         fetcher->limits.connect, fetcher->limits.slowAfter});
        fetcher->address = c.prepare(source);

        const auto start = Clock::now();
        fetcher->fetch();
        ASSERT_TRUE(waitIdle());
        const auto elapsed = msSince(start);
        std::cout << "  [figure] " << c.name << ": failed after " << elapsed << " ms ("
                  << failure.detail << ")\n";
        EXPECT_EQ(done, 0);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.httpStatus, c.status);
        EXPECT_FALSE(failure.detail.empty());
        EXPECT_NE(failure.detail.find(c.detailHas), std::string::npos) << failure.detail;
        // The limit that applies ended it, not a larger one behind it.
        EXPECT_LT(elapsed, governing.count() + 5000);
        EXPECT_EQ(source.requests().size(), c.requests);

        source.reset();
        source.setBody(200, "fine");
        fetch(source.url("/feed"));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(last, "fine");
    }
}

// A body longer than the cap is read to its end: the whole length is
// counted and its last part kept, from a line start on.
TEST_F(FetchTest, ABodyOverTheCapKeepsItsLastLinesAndItsWholeLength) {
    std::string body;
    for (int i = 0; i < 400; ++i) body += "_____\r\nmessage " + std::to_string(i) + "\r\n";
    fetcher->limits.maxBody = 1000;
    source.setBody(200, body);
    fetch(source.url("/feed"));
    ASSERT_EQ(done, 1);
    EXPECT_EQ(fetcher->fullLength(), body.size());
    ASSERT_LE(last.size(), 1000u);
    ASSERT_GT(last.size(), 900u);
    EXPECT_EQ(body.substr(body.size() - last.size()), last);
    EXPECT_EQ(body[body.size() - last.size() - 1], '\n') << "starts at a line start";
}

TEST_F(FetchTest, EndlessBodyEndsAtTheTimeLimitWithBoundedMemory) {
    const std::size_t cap = std::size_t{16} << 20;
    fetcher->limits.maxBody = cap;
    fetcher->limits.total = milliseconds(3000);
    source.setMode(Mode::Endless);
    const long long before = statusBytes("VmRSS");
    // Writing 5 resets the peak resident size, so the peak below belongs to this transfer.
    std::ofstream("/proc/self/clear_refs") << "5";
    fetcher->address = source.url("/feed");
    fetcher->fetch();
    ASSERT_TRUE(waitIdle());
    const long long growth = statusBytes("VmHWM") - before;
    std::cout << "  [figure] endless body for 3 s, cap " << (cap >> 20)
              << " MiB: peak memory growth " << growth / 1024 << " KiB\n";
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(done, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed buffers resident (its quarantine): the
    // bound holds for the program as it ships. The kept tail takes up to a
    // quarter above the cap; the rest is room for the library's own buffers.
    EXPECT_LE(growth, static_cast<long long>(cap + cap / 2));
#endif
}

// An answer that ends where it says it ends is a response, however its end is marked.
TEST_F(FetchTest, AnswersThatEndProperlyAreDeliveredWhole) {
    std::string history;
    for (int i = 0; history.size() < 300000; ++i)
        history += (i ? "_____\r\n" : "") + std::string("Μήνυμα ") + std::to_string(i) +
                   ": something happened\r\n";
    const std::string body = "0123456789";
    const struct {
        const char* name;
        std::string body;
        std::function<void(testsupport::DataSource&)> mode;
        std::string delivered;
    } cases[] = {
        {"stated length", body, [](auto&) {}, body},
        {"no stated length, then a clean close", body, [](auto& s) { s.setMode(Mode::Claim); },
         body},
        {"stated length shorter than what is sent", body,
         [](auto& s) { s.setMode(Mode::Claim, 4); }, "0123"},
        {"chunked", history, [](auto& s) { s.setMode(Mode::Chunked, 7000); }, history},
        {"one byte a chunk", body, [](auto& s) { s.setMode(Mode::Chunked, 1); }, body},
        {"longer than one read", std::string(1026, 'b'), [](auto&) {}, std::string(1026, 'b')},
        {"a long history", history, [](auto&) {}, history},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source.reset();
        source.setBody(200, c.body);
        c.mode(source);
        const int before = done;
        fetch(source.url("/feed"));
        EXPECT_EQ(done, before + 1);
        EXPECT_EQ(last, c.delivered);
        EXPECT_EQ(fetcher->fullLength(), c.delivered.size());
    }
    EXPECT_EQ(errors, 0);
}

// The speed check weighs the average since the start: a transfer above the least speed runs on
// past the check's start to its end.
TEST_F(FetchTest, ATransferAboveTheLeastSpeedRunsOnPastTheCheck) {
    fetcher->limits.slowAfter = milliseconds(300);
    fetcher->limits.minBytesPerSecond = 10;  // the head alone is worth more than a second of it
    const std::string body(20, 'x');
    source.setBody(200, body);
    source.setMode(Mode::Trickle, 50);
    const auto start = Clock::now();
    fetch(source.url("/feed"));
    EXPECT_GT(msSince(start), 900);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(last, body);
}

// Each hop is a request of its own: its own target and Host, the query only where the
// redirect names it; the redirect's own body is never delivered.
TEST_F(FetchTest, FollowsRedirectsHopByHop) {
    testsupport::DataSource other;
    other.start();
    other.setBody(200, "elsewhere");
    source.setBody(200, "here");
    const std::string o = other.authority();
    const std::string a = source.authority();
    const struct {
        int status;
        std::string location;
        bool toOther;
        std::string target;
    } cases[] = {
        {302, "/moved", false, "/moved"},
        {301, "moved?extpassword=new", false, "/dir/moved?extpassword=new"},
        {303, "../up/./there", false, "/up/there"},
        {307, "/dir/../moved?x=1", false, "/moved?x=1"},
        {308, "http://" + o + "/next", true, "/next"},
        {302, "HTTP://" + o + "/next?extpassword=pw#top", true, "/next?extpassword=pw"},
        {302, "//" + o, true, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        source.reset();
        other.reset();
        source.setBody(200, "here");
        other.setBody(200, "elsewhere");
        source.setRoute("/dir/feed", c.status, c.location);
        const int before = done;
        fetch(source.url("/dir/feed?extpassword=pw"));
        EXPECT_EQ(done, before + 1);
        EXPECT_EQ(last, c.toOther ? "elsewhere" : "here");
        const auto first = source.requests();
        ASSERT_GE(first.size(), 1u);
        EXPECT_EQ(first[0], request("/dir/feed?extpassword=pw", a));
        const auto second =
            c.toOther ? other.requests() : std::vector(first.begin() + 1, first.end());
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0], request(c.target, c.toOther ? o : a));
        EXPECT_EQ(source.requests().size(), c.toOther ? 1u : 2u);
    }
    EXPECT_EQ(errors, 0);

    // Five redirects are followed.
    source.reset();
    source.setBody(200, "at the end");
    for (int i = 1; i <= 5; ++i)
        source.setRoute("/r" + std::to_string(i), 302, "/r" + std::to_string(i + 1));
    fetch(source.url("/r1"));
    EXPECT_EQ(last, "at the end");
    EXPECT_EQ(source.requests().size(), 6u);
    EXPECT_EQ(errors, 0);
}

TEST_F(FetchTest, ACertificateNobodySignedIsRefused) {
    testsupport::DataSource secure;
    secure.start(true);
    secure.setBody(200, "secret");
    fetch(secure.url("/feed"));
    EXPECT_EQ(done, 0);
    ASSERT_EQ(errors, 1);
    EXPECT_EQ(failure.kind, FailureKind::TlsRefused);
    EXPECT_FALSE(failure.detail.empty());
    EXPECT_TRUE(secure.requests().empty());
}

TEST_F(FetchTest, GoesThroughTheProxyTheEnvironmentNames) {
    testsupport::DataSource proxy;
    proxy.start();
    proxy.setBody(200, "via proxy");
    source.setBody(200, "direct");
    env.set("http_proxy", ("http://" + proxy.authority()).c_str());
    const std::string target = "/feed?extpassword=a b#c";

    fetch(source.url(target));
    EXPECT_EQ(last, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // The whole address on the request line, the same headers, no Proxy-Connection.
    EXPECT_EQ(proxy.requests()[0], request(source.url(target), source.authority()));
    EXPECT_TRUE(source.requests().empty());

    // no_proxy naming the host sends the request straight to it again.
    env.set("no_proxy", "127.0.0.1");
    fetch(source.url(target));
    EXPECT_EQ(last, "direct");
    EXPECT_EQ(proxy.requests().size(), 1u);
    ASSERT_EQ(source.requests().size(), 1u);
    EXPECT_EQ(source.requests()[0], request(target, source.authority()));
}

TEST_F(FetchTest, EachRedirectHopChoosesItsOwnProxy) {
    testsupport::DataSource proxy;
    proxy.start();
    proxy.setBody(200, "via proxy");
    testsupport::DataSource other;
    other.start();
    other.setBody(200, "direct");
    env.set("http_proxy", ("http://" + proxy.authority()).c_str());
    env.set("no_proxy", "localhost");
    const std::string otherServer = "localhost:" + std::to_string(other.dataPort());
    // The proxy answers for the source with a redirect to a host that is reached directly.
    proxy.setRoute(source.url("/feed"), 302, "http://" + otherServer + "/next");

    fetch(source.url("/feed?extpassword=pw"));
    EXPECT_EQ(last, "direct");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0], request(source.url("/feed?extpassword=pw"), source.authority()));
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0], request("/next", otherServer));
    EXPECT_TRUE(source.requests().empty());
    EXPECT_EQ(errors, 0);
}

// One thread serves every fetch; destroying the fetcher between transfers ends it before
// returning, so nothing of the fetcher is left running.
TEST_F(FetchTest, OneThreadServesEveryFetchAndEndsWithAnIdleFetcher) {
    ASSERT_TRUE(waitThreadsEnded());
    source.setBody(200, "text");
    for (int i = 0; i < 3; ++i) {
        fetch(source.url("/feed"));
        EXPECT_EQ(Fetcher::transferThreadsAlive(), 1);
    }
    EXPECT_EQ(done, 3);
    fetcher.reset();
    EXPECT_EQ(Fetcher::transferThreadsAlive(), 0);
}

TEST_F(FetchTest, DestroyingDuringATransferReturnsAtOnceAndDeliversNothing) {
    fetcher->limits.stall = milliseconds(20000);
    source.setMode(Mode::Silent);
    fetcher->address = source.url("/feed");
    fetcher->fetch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return source.requests().size() == 1; }, 10000));

    const auto start = Clock::now();
    fetcher.reset();
    const auto destroyMs = msSince(start);
    ASSERT_TRUE(waitThreadsEnded());
    const auto threadMs = msSince(start);
    std::cout << "  [figure] destruction took " << destroyMs << " ms; the abandoned thread ended "
              << threadMs << " ms later\n";
    QCoreApplication::processEvents();
    EXPECT_EQ(done + errors, 0);
    // Neither waited for the 20 s stall limit.
    EXPECT_LT(destroyMs, 5000);
    EXPECT_LT(threadMs, 5000);
}

TEST_F(FetchTest, DestroyingWhileTheOutcomeIsHandedOverDeliversNothing) {
    source.setBody(200, "quick");
    // Destroy at varying moments: before, during and after the transfer thread posts its
    // outcome, never letting the event loop run in between.
    for (int delayMs = 0; delayMs <= 30; delayMs += 2) {
        SCOPED_TRACE(delayMs);
        auto abandoned = std::make_unique<Fetcher>();
        abandoned->onResponse = [this](Fetcher*, const std::string&) { ++done; };
        abandoned->onFailure = [this](Fetcher*, const FetchFailure&) { ++errors; };
        abandoned->address = source.url("/feed");
        abandoned->fetch();
        std::this_thread::sleep_for(milliseconds(delayMs));
        abandoned.reset();
        ASSERT_TRUE(waitThreadsEnded());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(done + errors, 0);
}

TEST_F(FetchTest, HandlerThatThrowsLeavesTheFetcherIdle) {
    source.setBody(200, "text");
    fetcher->onResponse = [](Fetcher*, const std::string&) {
        throw util::AppError("handler failed");
    };
    fetch(source.url("/feed"));
    EXPECT_EQ(TestApp::takeLastError(), "handler failed");
    EXPECT_FALSE(fetcher->busy());

    fetcher->onResponse = [this](Fetcher*, const std::string& result) {
        ++done;
        last = result;
    };
    fetch(source.url("/feed"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(last, "text");
}

}  // namespace
}  // namespace platform
