/*
 * Runs MatchFinder's searches on real worker threads and checks what comes back through the event
 * loop. Each test first makes sure the one application object exists, since outcomes are posted to
 * it. QSignalSpy then runs the events until finished() is emitted.
 */
#include "views/find/match_finder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <string>

namespace {

// Made at the first call and shared by the tests after it. The arguments are static because
// QCoreApplication keeps references to them as long as it lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "find_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::vector<views::LineText> textOf(std::string text) {
    return {views::LineText::fromText(std::move(text))};
}

// At least 32 MiB, to keep a worker busy while the next call replaces or cancels its search.
std::string largeHistory() {
    std::string text;
    while (text.size() < (std::size_t{32} << 20)) text += "_____\r\nA message block, with words in it\r\n";
    return text;
}

TEST(MatchFinder, SearchesOffTheCallersThreadAndKeepsTheMatches) {
    application();
    views::MatchFinder finder;
    QSignalSpy finished(&finder, &views::MatchFinder::finished);
    finder.search(textOf("one two\r\nTwo three\r\n"), {QString("two"), false});
    // True even if the worker is already done: its outcome waits as an event until wait() runs the
    // loop.
    EXPECT_TRUE(finder.searching());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finder.searching());
    EXPECT_EQ(*finder.matches(), (std::vector<views::TextMatch>{{0, 4, 3}, {1, 0, 3}}));
    EXPECT_EQ(finder.query().needle, "two");
}

// A newer text searched, or the search cancelled, while a long search runs:
// the long one's matches never come in.
TEST(MatchFinder, ANewerSearchCancelsTheOneRunning) {
    application();
    views::MatchFinder finder;
    QSignalSpy finished(&finder, &views::MatchFinder::finished);
    finder.search(textOf(largeHistory()), {QString("words"), false});
    finder.search(textOf("new words\r\n"), {QString("words"), false});
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(*finder.matches(), (std::vector<views::TextMatch>{{0, 4, 5}}));

    finder.search(textOf(largeHistory()), {QString("block"), false});
    finder.cancel();
    EXPECT_FALSE(finder.searching());
    finder.search(textOf("a block\r\n"), {QString("block"), false});
    ASSERT_TRUE(finished.wait(10000));
    // Four searches began, two of them stopped: a signal from a stopped one would count here.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(*finder.matches(), (std::vector<views::TextMatch>{{0, 2, 5}}));
}

}  // namespace
