// The single-instance guard's named mutex. Two guards in one process stand for
// two copies: the mutex is a kernel object, seen alike from any process of the
// session (the end-to-end test starts two real copies).
#include <gtest/gtest.h>

#include <memory>

#include "platform/instance/single_instance_guard.h"

namespace {

struct Copy {
    platform::SingleInstanceGuard guard;
    int found = 0;
    int ended = 0;
    std::string broughtForward;

    explicit Copy(const std::string& title) {
        guard.applicationTitle = title;
        guard.onAnotherCopyFound = [this] { ++found; };
        guard.bringForward = [this](const std::string& name) { broughtForward = name; };
        guard.endThisCopy = [this] { ++ended; };
    }
};

TEST(NamedMutexGuard, ASecondCopyBringsTheFirstForwardAndEnds) {
    const std::string titles[] = {"veltrask-test", "back\\slash", std::string(400, 't'),
                                  "Ünïcode ☃"};
    for (const auto& title : titles) {
        auto first = std::make_unique<Copy>(title);
        first->guard.setEnabled(true);
        EXPECT_FALSE(first->guard.anotherCopyRuns()) << title;

        Copy second(title);
        second.guard.setEnabled(true);
        EXPECT_TRUE(second.guard.anotherCopyRuns()) << title;
        EXPECT_EQ(second.found, 1);
        EXPECT_EQ(second.ended, 1);
        EXPECT_EQ(second.broughtForward, title);

        // The first copy's end frees the name for the next start.
        first.reset();
        Copy third(title);
        third.guard.setEnabled(true);
        EXPECT_FALSE(third.guard.anotherCopyRuns()) << title;
        EXPECT_EQ(third.ended, 0);
    }
}

TEST(NamedMutexGuard, TitlesThatShareALongStartStayApart) {
    Copy a(std::string(300, 'x') + "a");
    Copy b(std::string(300, 'x') + "b");
    a.guard.setEnabled(true);
    b.guard.setEnabled(true);
    EXPECT_FALSE(b.guard.anotherCopyRuns());
}

TEST(NamedMutexGuard, ALockNameOverridesTheTitleUnlessItStartsWithASpace) {
    Copy first("title-one");
    first.guard.lockName = "shared-lock";
    first.guard.setEnabled(true);

    Copy sameLock("title-two");
    sameLock.guard.lockName = "shared-lock";
    sameLock.guard.bringRunningCopyForward = false;
    sameLock.guard.setEnabled(true);
    EXPECT_TRUE(sameLock.guard.anotherCopyRuns());
    EXPECT_EQ(sameLock.broughtForward, "");  // asked not to

    Copy spaced("title-three");
    spaced.guard.lockName = " shared-lock";
    spaced.guard.setEnabled(true);
    EXPECT_FALSE(spaced.guard.anotherCopyRuns());
}

}  // namespace
