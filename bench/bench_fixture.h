// What the benchmarks share: the program's windows without a network, a
// message history of a given size, and the clocks and memory figures they
// print. Runs on the offscreen platform, whose text layout matches the
// desktop's.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <cstdlib>
#include <filesystem>

#include "app/main_window.h"
#include "notify/notifier.h"
#include "notify/tests/fake_response_source.h"
#include "platform/memory/large_buffers.h"
#include "settings/settings_dialog.h"
#include "views/message_list_window.h"
#include "views/text_view/text_view.h"

namespace bench {

// What a benchmark sets up before the application starts: large buffers
// handled as the program handles them, no display, and a runtime folder of
// its own, removed when the run ends.
class OffscreenRun {
public:
    OffscreenRun() {
        platform::returnLargeBuffersToTheSystem();
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_RUNTIME_DIR", mkdtemp(folder_), 1);
    }
    ~OffscreenRun() { std::filesystem::remove_all(folder_); }
    OffscreenRun(const OffscreenRun&) = delete;
    OffscreenRun& operator=(const OffscreenRun&) = delete;
    std::string folder() const { return folder_; }

private:
    char folder_[27] = "/tmp/veltrask-bench-XXXXXX";
};

// Blocks of two lines, one of them long enough to wrap, with CR LF breaks
// and some text outside ASCII, until `bytes` are reached. Histories of
// different `kind`s differ in every block.
inline std::string messageHistory(std::size_t bytes, int kind = 0) {
    std::string text;
    text.reserve(bytes + 256);
    int n = 0;
    while (text.size() < bytes) {
        text += "_____ message " + std::to_string(kind) + "." + std::to_string(++n) + "\r\n";
        text += "Μήνυμα from the data source with some words in it, number " + std::to_string(n) +
                ", long enough to wrap in the list window at its width.\r\n";
    }
    return text;
}

// A history of one shape, `bytes` long, its newest block last. Shapes:
// 0 small blocks, 1 one block of 80-byte lines, 2 one line without a
// break, 3 one block of tiny lines.
inline std::string shapedHistory(std::size_t bytes, int shape) {
    std::string text = "_____ first\r\nAn older message.\r\n_____ newest\r\n";
    switch (shape) {
    case 0:
        return messageHistory(bytes);
    case 1:
        while (text.size() < bytes) {
            text += "A line of the newest block, one of many in it, eighty bytes long with its end\r\n";
        }
        return text;
    case 2:
        for (std::size_t i = 0; text.size() < bytes; ++i) text += static_cast<char>('a' + i % 26);
        return text;
    default:
        while (text.size() < bytes) text += "ab\r\n";
        return text;
    }
}

// CPU seconds of the calling thread, and of the whole process.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The longest the user-interface thread was held at a time, in CPU
// seconds: each call a step makes, as long as it runs without handing
// control back to the event loop.
struct LongestHold {
    double seconds = 0;
    template <typename Step>
    void time(Step step) {
        const double start = threadCpuSeconds();
        step();
        seconds = std::max(seconds, threadCpuSeconds() - start);
    }
};

// Responses are handed to the notifier directly: no network in the figures.
struct Windows {
    Windows() {
        main.setOtherWindows(list, settings);
        QObject::connect(main.alertTextBox(), &views::TextView::contentChanged, [this] { ++alertBoxChanges; });
    }

    // Hands a changed response over, as the fetcher does (the notifier takes
    // it, no copy), waits for its newest block to reach the main window (a
    // large text is prepared in the background) and lets the event loop run
    // until nothing is left to do: what the user-interface thread spends on
    // an alert, painting included.
    // With `hold`, each turn of the event loop is timed in it.
    void respond(std::string text, LongestHold* hold = nullptr) {
        LongestHold unused;
        LongestHold& h = hold ? *hold : unused;
        const int before = alertBoxChanges;
        h.time([&] { notifier.onResponse(text, text.size()); });
        while (alertBoxChanges == before) {
            h.time([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        }
        settle(&h);
    }
    static void settle(LongestHold* hold = nullptr) {
        LongestHold unused;
        LongestHold& h = hold ? *hold : unused;
        for (int i = 0; i < 3; ++i) h.time([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
        h.time([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    }

    // Each block put on top changes the main window's text.
    int alertBoxChanges = 0;
    app::MainWindow main;
    views::MessageListWindow list;
    notify::Notifier notifier{main, std::make_unique<notify::testing::FakeResponseSource>()};
    settings::SettingsDialog settings{"/tmp/", notifier};
};

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
inline double statusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}
inline double residentMiB() { return statusMiB("VmRSS"); }
inline double peakResidentMiB() { return statusMiB("VmHWM"); }
// Starts the peak over from the present resident size.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench
