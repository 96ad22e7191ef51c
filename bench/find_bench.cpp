// Find on a 60 MiB history: the time from asking to the matches being in
// (what one step of the find bar waits for at most; goal: within 100 ms),
// for a rare word, a common one and a single letter. Then the idle figure:
// the CPU the main window's alert box takes with the focus in it and nothing
// happening, its caret blinking (goal: under 5 ms a minute). Runs on the
// offscreen platform; prints figures and never fails.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "views/find/match_finder.h"
#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string history(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 256);
    for (int i = 0; text.size() < bytes; ++i) {
        text += "_____\r\nΜήνυμα " + std::to_string(i) + ": the pump in hall " + std::to_string(i % 17) +
                " reports pressure at " + std::to_string(i % 1000) + " kPa, within its limits\r\n";
        if (i == 12) text += "a rare zephyr line\r\n";
    }
    return text;
}

void findFigures() {
    const auto parts = std::vector<views::LineText>{views::LineText::fromText(history(std::size_t{60} << 20))};
    for (const char* needle : {"zephyr", "pressure", "e", "ΜΉΝΥΜΑ"}) {
        views::MatchFinder finder;
        QSignalSpy finished(&finder, &views::MatchFinder::finished);
        double best = 1e9;
        std::size_t matches = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer clock;
            clock.start();
            finder.search(parts, {QString::fromUtf8(needle), false});
            finished.wait(60000);
            best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e6);
            matches = finder.matches()->size();
        }
        std::printf("find %-10s on 60 MiB: %8zu matches, in %6.1f ms (best of 3; goal: within 100 ms)\n",
                    needle, matches, best);
    }
}

void idleFigure() {
    QGuiApplication::styleHints()->setCursorFlashTime(1000);  // the desktop's usual
    views::TextView box;  // the alert box's size, a few blocks in it
    box.resize(400, 171);
    views::setBoxText(&box, history(64 * 1024));
    box.show();
    box.activateWindow();
    if (!QTest::qWaitForWindowActive(&box)) std::printf("(the box's window never became active)\n");
    box.setFocus();
    // The event loop alone, sleeping until its next timer: nothing of the
    // bench's own wakes it.
    const auto idleFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idleFor(300);  // shown and painted
    // A minute from the last use: the caret blinks, then stays shown.
    const auto blinksBefore = box.paintCounts().caretRowRepaints;
    const auto laidOutBefore = box.paintCounts().rowsLaidOut;
    const double cpuBefore = processCpuMs();
    idleFor(60 * 1000);
    const double cpu = processCpuMs() - cpuBefore;
    const auto blinks = box.paintCounts().caretRowRepaints - blinksBefore;
    std::printf("idle a minute with the focus in the alert box: %.2f ms of CPU (%llu caret repaints, %.3f ms each "
                "at most; %llu rows laid out; goal: under 5 ms a minute)\n",
                cpu, static_cast<unsigned long long>(blinks), blinks ? cpu / static_cast<double>(blinks) : 0.0,
                static_cast<unsigned long long>(box.paintCounts().rowsLaidOut - laidOutBefore));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // "idle" runs the idle figure alone, with no find workers about.
    const bool idleOnly = argc > 1 && std::string(argv[1]) == "idle";
    if (!idleOnly) findFigures();
    idleFigure();
    return 0;
}
