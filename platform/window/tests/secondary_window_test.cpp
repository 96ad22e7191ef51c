#include "platform/window/secondary_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>

#include "platform/window/modal_show.h"
#include "platform/window/stay_on_top.h"

namespace {

// Closes the window as the window system's close button does: the close is
// accepted and the native window is let go, while the QWindow stays.
void closeFromWindowSystem(QWidget& window) {
    window.windowHandle()->close();
    ASSERT_EQ(window.windowHandle()->handle(), nullptr) << "the native window was kept";
}

bool keptAbove(const QWidget& window) {
    return window.windowHandle()->flags() & Qt::WindowStaysOnTopHint;
}

TEST(KeepAboveOtherWindows, HoldsAtEveryLaterShowingHoweverTheWindowWentAway) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> before;  // what happened to the window before
    };
    const Case cases[] = {
        {"never shown", [](QWidget&) {}},
        {"hidden by the program", [](QWidget& w) { w.show(), w.hide(); }},
        {"closed from the window system", [](QWidget& w) { w.show(), closeFromWindowSystem(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, Qt::Window);
        c.before(window);
        platform::keepAboveOtherWindows(&window);
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_TRUE(keptAbove(window));
            closeFromWindowSystem(window);
        }
    }
}

// The window as it stands while its modal show runs.
struct Shown {
    QWindow* transientParent = nullptr;
    bool keptAbove = false;
};

Shown showModallyAndClose(QWidget& window) {
    Shown shown;
    bool seen = false;
    QTimer::singleShot(0, &window, [&] {
        seen = true;
        shown = {window.windowHandle()->transientParent(), keptAbove(window)};
        closeFromWindowSystem(window);
    });
    platform::showModal(&window);
    EXPECT_TRUE(seen) << "the modal show ended before it was looked at";
    return shown;
}

// The settings dialog's life: opened again and again, closed from the window
// system each time, while its owner comes up and is kept above the others
// (as after an alert).
TEST(SecondaryWindow, EveryShowingIsOwnedAndAboveAnOwnerKeptAbove) {
    QWidget owner(nullptr, Qt::Window);
    QWidget window(nullptr, Qt::Window);
    platform::makeSecondaryWindow(&window, &owner);
    struct Step {
        const char* name;
        std::function<void()> before;
        bool keptAbove;
    };
    const Step steps[] = {
        {"owner never shown", [] {}, false},
        {"owner shown", [&] { owner.show(); }, false},
        {"owner kept above", [&] { platform::keepAboveOtherWindows(&owner); }, true},
        {"again", [] {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        const Shown shown = showModallyAndClose(window);
        ASSERT_NE(owner.windowHandle(), nullptr);
        EXPECT_EQ(shown.transientParent, owner.windowHandle());
        EXPECT_EQ(shown.keptAbove, step.keptAbove);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
