/*
 * Checks what announceOnWindow passes on when it raises a notification, without involving a real
 * screen reader. The fixture points platform::uia::raiseNotification at recordRaise, which copies
 * its arguments into the global `raised`; the tests then compare that record with what they
 * announced. The pointer and the record outlive each test, so SetUp clears the record and TearDown
 * puts the pointer back.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/accessibility/announce_windows.h"

namespace {

// The -1 defaults match neither expected value (4 and 3), so a field that was never recorded
// cannot pass.
struct Raised {
    int calls = 0;
    bool provider = false;
    int kind = -1;
    int processing = -1;
    std::wstring text;
    std::wstring activity;
};
Raised raised;

HRESULT WINAPI recordRaise(IRawElementProviderSimple* provider, int kind, int processing, BSTR text,
                           BSTR activity) {
    ++raised.calls;
    raised.provider = provider != nullptr;
    raised.kind = kind;
    raised.processing = processing;
    // A null BSTR is a valid empty string, but a std::wstring cannot be built from a null pointer.
    raised.text = text ? text : L"";
    raised.activity = activity ? activity : L"";
    return S_OK;
}

class UiaNotification : public ::testing::Test {
protected:
    void SetUp() override {
        raised = {};
        saved_ = platform::uia::raiseNotification;
        platform::uia::raiseNotification = &recordRaise;
        // Message-only: the tests run where Wine has no display.
        window_ = CreateWindowExW(0, L"STATIC", L"Veltrask", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        platform::uia::raiseNotification = saved_;
        // TearDown also runs after the assertion in SetUp fails, when there is no window to
        // destroy.
        if (window_) DestroyWindow(window_);
    }

    platform::uia::RaiseNotification saved_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(UiaNotification, RaisesTheTextOnTheWindowsProviderReplacingAnyOlderOne) {
    const std::wstring text = L"Veltrask - Morvane systems\nΓραμμή ένα\nline two";
    EXPECT_TRUE(platform::uia::announceOnWindow(window_, text));
    ASSERT_EQ(raised.calls, 1);
    EXPECT_TRUE(raised.provider);
    EXPECT_EQ(raised.kind, 4);        // NotificationKind_Other
    EXPECT_EQ(raised.processing, 3);  // NotificationProcessing_MostRecent
    EXPECT_EQ(raised.text, text);
    EXPECT_FALSE(raised.activity.empty());

    // Every alert raises under the same activity, so the newest wins.
    const std::wstring firstActivity = raised.activity;
    EXPECT_TRUE(platform::uia::announceOnWindow(window_, L"next"));
    // The record is not cleared between the two announcements, so the count runs on from 1.
    EXPECT_EQ(raised.calls, 2);
    EXPECT_EQ(raised.text, L"next");
    EXPECT_EQ(raised.activity, firstActivity);
}

TEST_F(UiaNotification, NothingIsRaisedWithoutAWindow) {
    EXPECT_FALSE(platform::uia::announceOnWindow(nullptr, L"text"));
    EXPECT_EQ(raised.calls, 0);
}

}  // namespace
