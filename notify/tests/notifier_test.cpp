#include "notify/notifier.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "notify/tests/fake_alert_view.h"
#include "notify/tests/fake_response_source.h"

namespace notify {
namespace {

using testing::FakeAlertView;
using testing::FakeResponseSource;
using Steps = std::vector<std::string>;

const Steps kAlertSteps = {
    "clearHighlight",  "beep",      "playSound",  "showListText", "visitListTextFromEnd",
    "showNewestBlocks", "highlight", "showWindow", "keepAbove",    "centre"};

// Members are built from top to bottom and destroyed in reverse: the source exists before the
// notifier takes it over, and the view outlives the notifier that was handed it.
class NotifierTest : public ::testing::Test {
protected:
    FakeAlertView view;
    FakeResponseSource* source = new FakeResponseSource;  // owned by the notifier
    Notifier notifier{view, std::unique_ptr<ResponseSource>(source)};
};

TEST_F(NotifierTest, AChangeRunsTheAlertStepsInTheirOrder) {
    source->respond("old\r\n_____\r\nnew 1\r\nnew 2\r\n");
    EXPECT_EQ(view.steps, kAlertSteps);
    EXPECT_EQ(view.listText, "old\r\n_____\r\nnew 1\r\nnew 2\r\n");
    EXPECT_EQ(view.alertText, "new 1\nnew 2\n");
    EXPECT_TRUE(view.highlighted && view.shown && view.keptAbove && view.centred);
}

TEST_F(NotifierTest, StepsAfterTheListWaitUntilTheListHoldsTheText) {
    view.holdListBack = true;
    source->respond("_____\r\nfirst\r\n");
    // The record stops at showListText, because the callback that continues the alert is still
    // stored in pendingShown.
    EXPECT_EQ(view.steps, Steps(kAlertSteps.begin(), kAlertSteps.begin() + 4));
    EXPECT_TRUE(view.alertText.empty());
    EXPECT_FALSE(view.shown);

    view.finishShowingList();
    Steps expected = kAlertSteps;
    expected.insert(expected.begin() + 4, "listShown");
    EXPECT_EQ(view.steps, expected);
    EXPECT_EQ(view.alertText, "first\n") << "the newest block is read from the new text";
}

TEST_F(NotifierTest, AListThatTakesItsTextAfterTheNotifierIsGoneRunsNothingMore) {
    // Declared outside the inner block so that the view, and the callback pending in it, outlive
    // the notifier.
    FakeAlertView laterView;
    laterView.holdListBack = true;
    {
        auto* laterSource = new FakeResponseSource;
        Notifier gone{laterView, std::unique_ptr<ResponseSource>(laterSource)};
        laterSource->respond("_____\r\nfirst\r\n");
    }
    // Runs the leftover callback: the view itself records listShown, and nothing may follow it.
    laterView.finishShowingList();
    EXPECT_EQ(laterView.steps.back(), "listShown");
    EXPECT_FALSE(laterView.shown);
}

TEST_F(NotifierTest, LengthDecidesAndOnlyTheColourResetsOtherwise) {
    source->respond("_____\r\nfirst");
    ASSERT_TRUE(view.highlighted);
    view.shown = false;  // the user hides the window
    view.steps.clear();

    // Both texts are 12 bytes long, so this counts as no change and the list keeps the old text.
    source->respond("_____\r\nfirsT");  // same length, other text
    EXPECT_EQ(view.steps, Steps{"clearHighlight"});
    EXPECT_FALSE(view.highlighted);
    EXPECT_EQ(view.alertText, "first\n");
    EXPECT_EQ(view.listText, "_____\r\nfirst");
    EXPECT_FALSE(view.shown);

    // 10 bytes after 12.
    source->respond("_____\r\n2nd");  // shorter: a change all the same
    EXPECT_EQ(view.alertText, "2nd\nfirst\n") << "the newest block goes on top";
    EXPECT_TRUE(view.highlighted);
    EXPECT_TRUE(view.shown);

    source->respond("_____\r\n2nd\r\n_____\r\nthird");
    EXPECT_EQ(view.alertText, "third\n2nd\nfirst\n");
}

// A history longer than the fetch keeps arrives as its last part: the whole
// length still decides, and the alert works on the part that was kept.
TEST_F(NotifierTest, TheWholeLengthDecidesWhenOnlyTheLastPartWasKept) {
    // 80 MiB, above the 64 MiB that FetchLimits keeps by default; only the number is large, no
    // such text is built.
    const std::uint64_t huge = std::uint64_t{80} << 20;
    source->respondPart("_____\r\nlatest", huge);
    EXPECT_TRUE(view.highlighted);
    EXPECT_EQ(view.alertText, "latest\n");
    EXPECT_EQ(view.listText, "_____\r\nlatest");

    view.steps.clear();
    source->respondPart("_____\r\nlatest", huge);  // nothing new
    EXPECT_EQ(view.steps, Steps{"clearHighlight"});

    source->respondPart("_____\r\nlatest", huge + 9);  // grew, though the kept part did not
    EXPECT_TRUE(view.highlighted);
    EXPECT_EQ(view.alertText, "latest\nlatest\n");
}

// The block is the list's lines after its last separator, shown as the list
// displays them, and the walk ends at the newest separator.
TEST_F(NotifierTest, TheNewestBlockIsTheListsDisplayedLinesAfterItsLastSeparator) {
    // Wraps a line into rows of six characters, so abcdefghij becomes abcdef and ghij.
    view.display = [](const std::string& line) {
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < line.size(); at += 6) pieces.push_back(line.substr(at, 6));
        return pieces;
    };
    std::string history;
    for (int i = 0; i < 1000; ++i) history += "_____\r\nold message\r\n";
    source->respond(history + "_____\r\nabcdefghij\r\nxyz");
    EXPECT_EQ(view.alertText, "abcdef\nghij\nxyz\n");
    // Parts hold one line each, so the walk sees xyz, abcdefghij and the separator, and leaves the
    // 2000 older lines unread.
    EXPECT_EQ(view.listPartsVisited, 3);
}

TEST_F(NotifierTest, ABadByteInAnOldBlockSpoilsNothingElse) {
    source->respond("_____\r\ncaf\xE9\r\n_____\r\nnew \xC0\x8A_____\r\n");
    EXPECT_EQ(view.steps, kAlertSteps);
    EXPECT_EQ(view.listText, "_____\r\ncaf\uFFFD\r\n_____\r\nnew \uFFFD\uFFFD_____\r\n");
    EXPECT_EQ(view.alertText, "new \uFFFD\uFFFD_____\n") << "an overlong line feed makes no separator";
}

// Blocks that came in between two polls each go on top, as if each had come
// in an alert of its own.
TEST_F(NotifierTest, EveryBlockAddedSinceThePreviousResponseGoesOnTopNewestFirst) {
    view.display = [](const std::string& line) {  // the list wraps at four characters
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < line.size(); at += 4) pieces.push_back(line.substr(at, 4));
        return pieces;
    };
    std::string history;
    for (int i = 0; i < 100; ++i) history += "_____\r\nold " + std::to_string(i) + "\r\n";
    source->respond(history);
    ASSERT_EQ(view.alertText, "old \n99\n");

    view.alertText.clear();
    view.listPartsVisited = 0;
    source->respond(history + "_____\r\nsecond\r\n_____ 12:01\r\nthird\r\nlast line\r\n");
    EXPECT_EQ(view.alertText, "thir\nd\nlast\n lin\ne\nseco\nnd\n");
    EXPECT_EQ(view.blocksShown.back(), (AlertView::ListLines{2, 0})) << "the newest is put in last";
    EXPECT_EQ(view.listPartsVisited, 5) << "the walk ends at the oldest new block's separator";

    view.alertText.clear();
    const std::string before = view.listText;
    source->respond(before + "more of it\r\n_____\r\nfourth\r\n");
    EXPECT_EQ(view.alertText, "four\nth\nthir\nd\nlast\n lin\ne\nmore\n of \nit\n")
        << "a block the new bytes extend counts as new";
}

TEST_F(NotifierTest, AResponseThatDoesNotBeginWithThePreviousShowsItsLastBlock) {
    source->respond("_____\r\nfirst\r\n");
    source->respond("_____\r\nFirst\r\n_____\r\nsecond\r\n_____\r\nthird\r\n");
    EXPECT_EQ(view.alertText, "third\nfirst\n");

    source->respond("_____\r\nthird\r\n");  // shorter: nothing added
    EXPECT_EQ(view.alertText, "third\nthird\nfirst\n");
}

// Only the whole of both texts tells what was added: a body kept in part
// shows its last block, and so does the one after it.
TEST_F(NotifierTest, ABodyKeptInPartShowsItsLastBlock) {
    const std::uint64_t huge = std::uint64_t{80} << 20;
    source->respond("_____\r\na\r\n");
    source->respondPart("_____\r\na\r\n_____\r\nb\r\n_____\r\nc\r\n", huge);
    EXPECT_EQ(view.alertText, "c\na\n");
    source->respond("_____\r\na\r\n_____\r\nb\r\n_____\r\nc\r\n_____\r\nd\r\n_____\r\ne\r\n");
    EXPECT_EQ(view.alertText, "e\nc\na\n");
    source->respond("_____\r\na\r\n_____\r\nb\r\n_____\r\nc\r\n_____\r\nd\r\n_____\r\ne\r\n_____\r\nf\r\n_____\r\ng\r\n");
    EXPECT_EQ(view.alertText, "g\nf\ne\nc\na\n") << "once both were whole, every new block";
}

TEST_F(NotifierTest, EachTickFetchesTheAddressAsItStandsThenAndNothingWithoutOne) {
    notifier.onTick();
    notifier.setAddress("http://h/feed?extpassword=pw");
    notifier.onTick();
    notifier.setAddress("http://h/other?extpassword=");
    notifier.onTick();
    notifier.setAddress("");
    notifier.onTick();
    EXPECT_EQ(source->fetched, (Steps{"http://h/feed?extpassword=pw", "http://h/other?extpassword="}));
    EXPECT_TRUE(view.steps.empty()) << "a fetch alone shows nothing";
}

// The source's state hears of every outcome: an answer, changed or not, a
// failure with its reason, a change as a message not yet seen; and of an
// address or a period that stops the polls.
TEST_F(NotifierTest, FeedsTheSourceStateFromEveryOutcome) {
    using Health = SourceState::Health;
    using NotPolling = SourceState::NotPolling;
    const SourceState& state = notifier.sourceState();
    EXPECT_EQ(state.notPolling(), NotPolling::NoSource) << "no address at start";

    notifier.setAddress("http://h/feed");
    EXPECT_EQ(state.health(), Health::Waiting);
    source->fail({platform::FailureKind::Refused, 0, ""});
    source->fail({platform::FailureKind::NoAnswer, 0, ""});
    EXPECT_EQ(state.failures(), 2);
    EXPECT_EQ(state.lastFailure().kind, platform::FailureKind::NoAnswer);

    source->respond("_____\r\nfirst");
    EXPECT_EQ(state.health(), Health::Answering);
    EXPECT_EQ(state.failures(), 0);
    EXPECT_TRUE(state.unseenMessage()) << "a change is a message to see";
    notifier.sourceState().messagesSeen();

    source->fail({platform::FailureKind::Refused, 0, ""});
    source->respond("_____\r\nfirsT");  // unchanged length: an answer, no message
    EXPECT_EQ(state.failures(), 0);
    EXPECT_FALSE(state.unseenMessage());

    notifier.setPeriod(0);
    EXPECT_EQ(state.notPolling(), NotPolling::NoTicks);
    notifier.setPeriod(2000);
    EXPECT_EQ(state.notPolling(), NotPolling::No);
    notifier.setAddress("");
    notifier.setPeriod(0);
    EXPECT_EQ(state.notPolling(), NotPolling::NoSource) << "no source tells more than no ticks";
}

TEST_F(NotifierTest, TicksEveryTenSecondsUntilThePeriodIsSet) {
    EXPECT_EQ(notifier.period(), 10000u);
    EXPECT_TRUE(notifier.ticking());

    notifier.setAddress("http://h/feed");
    notifier.setPeriod(20);
    EXPECT_EQ(notifier.period(), 20u);
    // Runs the event loop until two fetches are recorded; at 20 ms a tick that is soon, and 5 s is
    // only the upper bound.
    ASSERT_TRUE(QTest::qWaitFor([this] { return source->fetched.size() >= 2; }, 5000))
        << "the timer does not drive the fetches";
    EXPECT_EQ(source->fetched.front(), "http://h/feed");

    notifier.setPeriod(0);
    EXPECT_FALSE(notifier.ticking());
}

}  // namespace
}  // namespace notify
