// User-interface time of one alert (from a changed response's arrival until
// the event loop has nothing left to do for it) and of opening the message
// list, for responses of several sizes and shapes (shape 0: small blocks,
// 1: one block of short lines, 2: one line without a break, 3: one block of
// tiny lines). "UI" is the CPU time of
// the user-interface thread; the process's CPU time, other threads included,
// is printed beside it. CPU time, not wall time: the machines that run this
// are shared.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>

#include "app/application.h"
#include "bench/bench_fixture.h"
#include "views/text_view/scroll_to_end.h"
#include "views/text_view/text_view.h"

namespace {

bench::Windows& windows() {
    static auto* w = new bench::Windows;
    return *w;
}

// Times `step` on the user-interface thread and on the whole process.
template <typename Step>
void timeStep(benchmark::State& state, double& processTotal, Step step) {
    const double ui0 = bench::threadCpuSeconds();
    const double all0 = bench::processCpuSeconds();
    step();
    state.SetIterationTime(bench::threadCpuSeconds() - ui0);
    processTotal += bench::processCpuSeconds() - all0;
}

void labelGoal(benchmark::State& state, double processTotal, const char* goal) {
    state.counters["process_cpu_ms"] =
        benchmark::Counter(processTotal * 1000.0 / static_cast<double>(state.iterations()));
    state.SetLabel(goal);
}

// range(1): 0 = the history grows by a block at its end (the usual change),
// 1 = an older block is edited as well (the first one), 2 = every block
// differs from the last text's (a history replaced whole).
void BM_Alert(benchmark::State& state) {
    bench::Windows& w = windows();
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::string text = bench::messageHistory(bytes);
    w.respond(text);
    double process = 0;
    int kind = 0;
    for (auto _ : state) {
        if (state.range(1) == 2) {
            std::string replaced = bench::messageHistory(bytes, ++kind);
            while (replaced.size() == text.size()) replaced += '.';  // only a new length alerts
            text = std::move(replaced);
        } else {
            text += "_____ newest\r\nA new message.\r\n";  // a change: the length grows
            if (state.range(1) == 1) text[0] = text[0] == '_' ? '-' : '_';
        }
        std::string given = text;  // the fetcher's body, handed over without a copy
        timeStep(state, process, [&] { w.respond(std::move(given)); });
    }
    labelGoal(state, process, state.range(0) == 10 << 20 ? "UI goal at 10 MiB: at most 50 ms" : "");
}

// The newest block is one line without a break, arriving after a short
// history: the list lays it out and the newest block is read from it.
void BM_AlertOneLongLine(benchmark::State& state) {
    bench::Windows& w = windows();
    const std::string history = bench::messageHistory(4 << 10);
    std::string text = history + "_____ one long line\r\n";
    for (std::size_t i = 0; text.size() < history.size() + state.range(0); ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    double process = 0;
    for (auto _ : state) {
        w.respond(history);
        std::string given = text;  // the fetcher's body, handed over without a copy
        timeStep(state, process, [&] { w.respond(std::move(given)); });
    }
    labelGoal(state, process, state.range(0) == 1 << 20 ? "UI goal at 1 MiB: at most 300 ms" : "");
}

// UI time of an alert whose text has the given shape and size, the window
// shown: what the user waits for, since the window answers nothing meanwhile.
void BM_AlertShape(benchmark::State& state) {
    bench::Windows& w = windows();
    const std::string text = bench::shapedHistory(static_cast<std::size_t>(state.range(0)),
                                           static_cast<int>(state.range(1)));
    // Not the start of the text: its last block alone goes on top.
    const std::string before = bench::messageHistory(4 << 10, 1);
    double process = 0;
    for (auto _ : state) {
        w.respond(before);
        std::string given = text;  // the fetcher's body, handed over without a copy
        timeStep(state, process, [&] { w.respond(std::move(given)); });
    }
    labelGoal(state, process, "UI goal: at most 50 ms");
}

// Blocks of `bytes` in all that came in between two polls after a short
// history: every one of them goes on top, newest first.
void BM_AlertBlocksAdded(benchmark::State& state) {
    bench::Windows& w = windows();
    const std::string before = bench::messageHistory(4 << 10, 2);
    const std::string text = bench::messageHistory(before.size() + static_cast<std::size_t>(state.range(0)), 2);
    double process = 0;
    for (auto _ : state) {
        w.respond(before);
        std::string given = text;  // the fetcher's body, handed over without a copy
        timeStep(state, process, [&] { w.respond(std::move(given)); });
    }
    labelGoal(state, process, "");
}

// A repaint of the main window, and a drag of the mouse selecting in it,
// with one line of `bytes` at its top: the line is converted once while it
// is in view, not at every paint or move.
void BM_RepaintAndDragOverALongLine(benchmark::State& state) {
    bench::Windows& w = windows();
    w.respond(bench::messageHistory(4 << 10));
    w.respond(bench::shapedHistory(static_cast<std::size_t>(state.range(0)), 2));
    QWidget* area = w.main.alertTextBox()->viewport();
    double process = 0;
    int x = 10;
    for (auto _ : state) {
        timeStep(state, process, [&] {
            area->repaint();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), area->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &press);
            x = x % 300 + 37;
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 60), area->mapToGlobal(QPointF(x, 60)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 60),
                                area->mapToGlobal(QPointF(x, 60)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(area, &release);
            area->repaint();
        });
    }
    labelGoal(state, process, "two repaints, a press, a move and a release");
}

void BM_OpenList(benchmark::State& state) {
    bench::Windows& w = windows();
    w.respond(bench::messageHistory(static_cast<std::size_t>(state.range(0))));
    double process = 0;
    for (auto _ : state) {
        // What "Messages list" does before its modal loop: scroll, then show.
        timeStep(state, process, [&] {
            views::scrollToEnd(w.list.messagesBox());
            w.list.show();
            bench::Windows::settle();
        });
        w.list.hide();
        w.list.messagesBox()->verticalScrollBar()->setValue(0);
    }
    labelGoal(state, process, "");
}

BENCHMARK(BM_Alert)
    ->ArgsProduct({{10 << 10, 1 << 20, 10 << 20}, {0, 1, 2}})
    ->Args({60 << 20, 1})
    ->Args({60 << 20, 2})
    ->ArgNames({"bytes", "change"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_AlertOneLongLine)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->ArgName("bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_AlertShape)
    ->ArgsProduct({{16 << 20, 64 << 20}, {0, 1, 2, 3}})
    ->ArgNames({"bytes", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_AlertBlocksAdded)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->ArgName("bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_RepaintAndDragOverALongLine)
    ->Arg(32 << 20)
    ->ArgName("bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_OpenList)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    const bench::OffscreenRun run;
    app::Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
