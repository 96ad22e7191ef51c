// CPU time of reading the newest block when it is one line without a break:
// the walk over the displayed lines from the end, in the main window's text
// box, must cost time in proportion to the text it reads (goal: a 1 MiB
// line in at most 0.3 s). Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace {

void BM_WalkOneLongLine(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::string text = "_____\r\n";
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        views::TextView box;  // as the message list: wraps at its width
        box.resize(400, 400);
        views::setBoxText(&box, text);
        state.ResumeTiming();
        lines = 0;
        views::visitDisplayedLinesFromEnd(&box, [&](const std::string& line) {
            ++lines;
            return line.rfind("_____", 0) != 0;
        });
    }
    state.counters["displayed_lines"] = static_cast<double>(lines);
    state.SetLabel("goal at 1 MiB: at most 300 ms");
}

BENCHMARK(BM_WalkOneLongLine)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
