// CPU time of what a changed response costs before the list takes it, both
// on the preparing thread for large texts: the conversion from UTF-8 and the
// hash that tells what a grown response added, for histories of 1 MiB to 64 MiB. range(1): 0 = well-formed,
// mostly ASCII with Greek; 1 = the same with a Latin-1 byte in every
// message; 2 = all Greek. Figures only: nothing here fails on speed.
#include <benchmark/benchmark.h>

#include <string>

#include "notify/last_block.h"
#include "notify/previous_response.h"
#include "notify/utf8_conversion.h"

namespace {

std::string history(std::size_t bytes, int kind) {
    if (kind == 2) {
        std::string text;
        while (text.size() < bytes) text += "_____\r\nΚαλημέρα σας, ένα μήνυμα στα ελληνικά\r\n";
        return text;
    }
    // As the alert figures' histories: short separator lines, a long line of
    // ASCII with a Greek word.
    std::string text;
    for (int n = 1; text.size() < bytes; ++n) {
        text += "_____ message " + std::to_string(n) + "\r\n";
        text += "Μήνυμα from the data source with some words in it, number " + std::to_string(n) +
                ", long enough to wrap in the list window at its width.\r\n";
    }
    if (kind == 1) {
        for (std::size_t at = text.find("from"); at != std::string::npos; at = text.find("from", at + 5)) {
            text[at + 1] = '\xE9';
        }
    }
    return text;
}

void setFigures(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

void BM_ConvertFromUtf8(benchmark::State& state) {
    const std::string text = history(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(notify::convertFromUtf8(text));
    setFigures(state, text.size());
}

// A history grown by one block: the hash of the part before and of the whole.
void BM_GrownFrom(benchmark::State& state) {
    const std::string before = history(static_cast<std::size_t>(state.range(0)), 0);
    const std::string grown = before + "_____\r\nthe newest message\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        notify::PreviousResponse previous;
        previous.take(before.size(), before.size())(before);
        const notify::PreviousResponse::Check check = previous.take(grown.size(), grown.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(notify::blocksAddedAfter(grown, check(grown).value_or(0)));
    }
    setFigures(state, grown.size());
}

BENCHMARK(BM_ConvertFromUtf8)
    ->ArgsProduct({{1 << 20, 64 << 20}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GrownFrom)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
