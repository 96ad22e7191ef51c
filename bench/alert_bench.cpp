// CPU time of one alert (from a changed response's arrival to the main window
// shown) and of opening the message list, for responses of several sizes.
// Runs on the offscreen platform, whose text layout matches the desktop's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "notify/notifier.h"
#include "notify/tests/fake_response_source.h"
#include "settings/settings_dialog.h"
#include "util/scroll_to_end.h"
#include "views/message_list_window.h"

namespace {

std::string messageHistory(std::size_t bytes) {
    std::string text;
    int n = 0;
    while (text.size() < bytes) {
        text += "_____ message " + std::to_string(++n) + "\r\n";
        text += "Μήνυμα from the data source with some words in it, number " + std::to_string(n) +
                ", long enough to wrap in the list window at its width.\r\n";
    }
    return text;
}

// Responses are handed to the notifier directly: no network in the figures.
struct Windows {
    Windows() { main.setOtherWindows(list, settings); }

    app::MainWindow main;
    views::MessageListWindow list;
    notify::Notifier notifier{main, std::make_unique<notify::testing::FakeResponseSource>()};
    settings::SettingsDialog settings{"/tmp/", notifier};
};

Windows& windows() {
    static Windows* w = new Windows;
    return *w;
}

// range(1): 0 = the history grows by a block at its end (the usual change),
// 1 = an older block is edited as well, so the whole text is taken anew.
void BM_Alert(benchmark::State& state) {
    Windows& w = windows();
    std::string text = messageHistory(static_cast<std::size_t>(state.range(0)));
    const bool editEarlier = state.range(1) == 1;
    w.notifier.onResponse(text);
    for (auto _ : state) {
        text += "_____ newest\r\nA new message.\r\n";  // a change: the length grows
        if (editEarlier) text[0] = text[0] == '_' ? '-' : '_';
        w.notifier.onResponse(text);
        benchmark::ClobberMemory();
    }
    state.counters["peak_rss_MiB"] = [] {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return ru.ru_maxrss / 1024.0;
    }();
}

void BM_OpenList(benchmark::State& state) {
    Windows& w = windows();
    std::string text = messageHistory(static_cast<std::size_t>(state.range(0)));
    w.notifier.onResponse(text);
    for (auto _ : state) {
        // What "Messages list" does before its modal loop: scroll, then show.
        util::scrollToEnd(w.list.messagesBox());
        w.list.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        w.list.hide();
        w.list.messagesBox()->verticalScrollBar()->setValue(0);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Alert)
    ->ArgsProduct({{10 << 10, 1 << 20, 10 << 20}, {0, 1}})
    ->ArgNames({"bytes", "rebuilt"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(5);
BENCHMARK(BM_OpenList)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dir[] = "/tmp/veltrask-bench-XXXXXX";
    setenv("XDG_RUNTIME_DIR", mkdtemp(dir), 1);
    app::Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(dir);
    return 0;
}
