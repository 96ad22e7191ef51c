// Resident memory of the alert path, printed beside its goals:
//   memory_bench held    after alerts at 10 MiB, the list opened once
//   memory_bench peak    the highest point while a 30 MiB body alerts
//   memory_bench growth  over 2,000 alerts of small blocks
//   memory_bench shapes N  after 100 alerts alternating a newest block of
//                        shape N (bench::shapedHistory) at 16 MiB with a
//                        history of small blocks
// "Idle" is the same process with its windows built, before any response.
// One case per process: the peak is the process's own high-water mark.
#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "bench/bench_fixture.h"
#include "views/text_view/scroll_to_end.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The heap's bytes given out and not yet freed: what grows apart from the
// free room the allocator keeps.
double heapInUseMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / kMiB;
}

void openList(bench::Windows& w) {
    views::scrollToEnd(w.list.messagesBox());
    w.list.show();
    bench::Windows::settle();
    w.list.hide();
    bench::Windows::settle();
}

// Grows the history by a block at its end; returns the bytes added.
std::size_t addBlock(std::string& text, int n) {
    const std::string block = "_____ newest " + std::to_string(n) + "\r\nA new message, number " +
                              std::to_string(n) + ".\r\n";
    text += block;
    return block.size();
}

void held(bench::Windows& w, double idle) {
    std::string text = bench::messageHistory(10 << 20);
    const double textMiB = static_cast<double>(text.size()) / kMiB;
    w.respond(text);
    addBlock(text, 1);
    w.respond(text);
    openList(w);
    addBlock(text, 2);
    text[0] = '-';  // an older block edited: the list is rebuilt
    w.respond(text);
    addBlock(text, 3);
    w.respond(text);
    openList(w);
    const double rss = bench::residentMiB();
    malloc_trim(0);
    const double trimmed = bench::residentMiB();
    std::printf("held after alerts at %.1f MiB (list opened): resident %.1f MiB = idle %.1f + "
                "%.1f x text; after returning free heap to the system %.1f MiB (%.1f x text); "
                "goal: at most idle + 4 x text = %.1f MiB\n",
                textMiB, rss, idle, (rss - idle) / textMiB, trimmed, (trimmed - idle) / textMiB,
                idle + 4 * textMiB);
}

void peak(bench::Windows& w, double idle) {
    std::string text = bench::messageHistory(30 << 20);
    const double textMiB = static_cast<double>(text.size()) / kMiB;
    bench::resetPeak();
    w.respond(text);
    openList(w);
    addBlock(text, 1);
    text[0] = '-';  // a rebuild while the old document is still there
    w.respond(text);
    const double top = bench::peakResidentMiB();
    std::printf("peak during alerts of a %.1f MiB body (first, then rebuilt, list opened): %.1f "
                "MiB = idle %.1f + %.1f x text; goal: at most idle + 6 x text = %.1f MiB\n",
                textMiB, top, idle, (top - idle) / textMiB, idle + 6 * textMiB);
}

// The bytes the two windows show: the list's text and every block on top
// of the main window.
double shownMiB(bench::Windows& w) {
    std::size_t bytes = 0;
    for (const auto* box : {w.list.messagesBox(), w.main.alertTextBox()}) {
        for (const views::LineText& part : box->parts()) bytes += part.bytes().size();
    }
    return static_cast<double>(bytes) / kMiB;
}

void shapes(bench::Windows& w, double idle, int shape) {
    static const char* const names[] = {"small blocks", "one 16 MiB block", "one 16 MiB line",
                                        "one block of 4-byte lines"};
    for (int i = 0; i < 50; ++i) {
        w.respond(bench::shapedHistory(16 << 20, shape));
        w.respond(bench::messageHistory(100 << 10, i));
    }
    const double rss = bench::residentMiB();
    malloc_trim(0);
    const double trimmed = bench::residentMiB();
    const double shown = shownMiB(w);
    std::printf("held after 100 alerts alternating %s with small blocks: resident %.1f MiB = idle "
                "%.1f + %.2f x the %.1f MiB shown (%.2f x after returning free heap); goal: at "
                "most 4 x shown\n",
                names[shape], rss, idle, (rss - idle) / shown, shown, (trimmed - idle) / shown);
}

void growth(bench::Windows& w) {
    std::string text = bench::messageHistory(100 << 10);
    // The bench's own copy of the history has its room, every page of it
    // touched, before the figures: it is not the program's growth.
    const std::size_t start = text.size();
    text.resize(start + 2100 * 64, ' ');
    text.resize(start);
    w.respond(text);
    openList(w);
    int n = 0;
    for (; n < 50; ++n) {  // warm up: caches and pools reach their working size
        addBlock(text, n);
        w.respond(text);
    }
    malloc_trim(0);
    const double before = bench::residentMiB();
    const double heapBefore = heapInUseMiB();
    std::size_t added = 0;
    for (int i = 0; i < 2000; ++i, ++n) {
        added += addBlock(text, n);
        w.respond(text);
    }
    const double after = bench::residentMiB();
    const double heapGrowth = heapInUseMiB() - heapBefore;
    malloc_trim(0);
    const double trimmed = bench::residentMiB();
    const double addedMiB = static_cast<double>(added) / kMiB;
    std::printf("growth over 2000 alerts of small blocks: %.3f MiB resident (%.3f MiB after "
                "returning free heap; heap in use %.3f MiB), text added %.3f MiB; goal: at most "
                "2 x text added = %.3f MiB\n",
                after - before, trimmed - before, heapGrowth, addedMiB, 2 * addedMiB);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::OffscreenRun run;
    const std::string mode = argc > 1 ? argv[1] : "held";
    app::Application application(argc, argv);
    {
        bench::Windows w;
        bench::Windows::settle();
        malloc_trim(0);
        const double idle = bench::residentMiB();
        if (mode == "held") held(w, idle);
        else if (mode == "peak") peak(w, idle);
        else if (mode == "growth") growth(w);
        else if (mode == "shapes") shapes(w, idle, argc > 2 ? std::atoi(argv[2]) : 1);
        else std::fprintf(stderr, "usage: memory_bench held|peak|growth|shapes 0-3\n");
    }
    return 0;
}
