#include "notify/previous_response.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using notify::PreviousResponse;

TEST(PreviousResponse, TellsWhetherAResponseBeginsWithTheWholeOfThePreviousOne) {
    PreviousResponse previous;
    const std::string first = "_____\r\na\r\n";
    EXPECT_EQ(previous.take(first.size(), first.size())(first), std::nullopt) << "none before it";

    const std::string grown = first + "_____\r\nb\r\n";
    EXPECT_EQ(previous.take(grown.size(), grown.size())(grown), first.size());

    const std::string edited = "_____\r\nA\r\n_____\r\nb\r\n_____\r\nc\r\n";
    EXPECT_EQ(previous.take(edited.size(), edited.size())(edited), std::nullopt) << "an older byte differs";

    const std::string shorter = "_____\r\nA\r\n";
    EXPECT_EQ(previous.take(shorter.size(), shorter.size())(shorter), std::nullopt);

    const std::string part = "_____\r\nA\r\n_____\r\nd\r\n";
    EXPECT_EQ(previous.take(part.size(), 1u << 30)(part), std::nullopt) << "kept only in part";
    const std::string after = part + "_____\r\ne\r\n";
    EXPECT_EQ(previous.take(after.size(), after.size())(after), std::nullopt)
        << "the one before was kept only in part";
}

// Large responses are checked on threads of their own: a check that starts
// before the one before it has hashed waits for it, and one that never ran
// leaves the next comparing with nothing rather than waiting for ever.
TEST(PreviousResponse, ChecksWaitForTheHashBeforeTheirOwnAndNeverForOneNotRun) {
    PreviousResponse previous;
    const std::string first(1 << 20, 'x');
    const std::string grown = first + "_____\r\nnew\r\n";
    const PreviousResponse::Check firstCheck = previous.take(first.size(), first.size());
    const PreviousResponse::Check grownCheck = previous.take(grown.size(), grown.size());
    auto later = std::async(std::launch::async, [&] { return grownCheck(grown); });
    EXPECT_EQ(firstCheck(first), std::nullopt);
    EXPECT_EQ(later.get(), first.size());

    const std::string dropped = grown + "_____\r\ndropped\r\n";
    previous.take(dropped.size(), dropped.size());  // its check never runs
    const std::string next = dropped + "_____\r\nnext\r\n";
    EXPECT_EQ(previous.take(next.size(), next.size())(next), std::nullopt);
}

}  // namespace
