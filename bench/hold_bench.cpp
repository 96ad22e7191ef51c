// The longest the user-interface thread is held at a time, printed beside
// its goal of 50 ms (a tray click answered within 100 ms throughout):
//   hold_bench first [MIB SHAPE]  the first alert after start, the small one after it
//                     (which copies the block out), a later one, and one
//                     after the list was made wider, for each shape of
//                     newest block at 16 MiB and 64 MiB
//   hold_bench list   opening the message list after an alert of each shape
//   hold_bench print  a press of the print button with a 16 MiB block shown,
//                     drawn into a PDF file
// CPU time of the user-interface thread, not wall time: the machines that
// run this are shared.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "bench/bench_fixture.h"
#include "platform/print/printer.h"
#include "platform/print/printer_source.h"
#include "platform/print/qt_print_surface.h"
#include "views/printing.h"
#include "views/text_view/rows_ahead.h"
#include "views/text_view/scroll_to_end.h"

namespace {

const char* const kShapeNames[] = {"small blocks", "one block of 80-byte lines", "one line",
                                   "one block of 4-byte lines"};

// `onlyMib` and `onlyShape` (when not negative) pick one case, for a profile.
void firstAlerts(int onlyMib, int onlyShape) {
    for (const std::size_t mib : {16, 64}) {
        if (onlyMib >= 0 && mib != static_cast<std::size_t>(onlyMib)) continue;
        for (int shape = 0; shape < 4; ++shape) {
            if (onlyShape >= 0 && shape != onlyShape) continue;
            bench::Windows w;
            bench::Windows::settle();
            bench::LongestHold first;
            w.respond(bench::shapedHistory(mib << 20, shape), &first);
            // This one replaces the text the block on top shares: the block is copied out.
            bench::LongestHold next;
            w.respond(bench::messageHistory(4 << 10, 1), &next);
            bench::LongestHold later;
            w.respond(bench::shapedHistory(mib << 20, shape), &later);
            // The user made the list wider: its rows reach the main window
            // broken again at the main window's width.
            w.list.show();
            w.list.resize(640, 400);
            bench::Windows::settle();
            w.list.hide();
            w.respond(bench::messageHistory(4 << 10, 2));
            bench::LongestHold wider;
            w.respond(bench::shapedHistory(mib << 20, shape), &wider);
            std::printf("%3zu MiB, %-27s longest UI hold: first alert %6.1f ms, the small one after "
                        "it %6.1f ms, a later one %6.1f ms, with the list wider %6.1f ms; goal: at "
                        "most 50 ms\n",
                        mib, kShapeNames[shape], first.seconds * 1e3, next.seconds * 1e3,
                        later.seconds * 1e3, wider.seconds * 1e3);
            std::fflush(stdout);
        }
    }
}

// "Messages list" after an alert of each shape: scrolled to its end, then
// shown; at once (left open until a long last line's rows come in and show),
// and once that line was laid out ahead.
double openList(bench::Windows& w) {
    bench::LongestHold hold;
    hold.time([&] { views::scrollToEnd(w.list.messagesBox()); });
    hold.time([&] { w.list.show(); });
    bench::Windows::settle(&hold);
    while (views::rowsAheadUnfinished() > 0) {
        hold.time([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
    }
    bench::Windows::settle(&hold);
    w.list.hide();
    bench::Windows::settle();
    return hold.seconds * 1e3;
}

void openingTheList() {
    for (const std::size_t mib : {16, 64}) {
        for (int shape = 0; shape < 4; ++shape) {
            bench::Windows w;
            w.respond(bench::shapedHistory(mib << 20, shape));
            const double atOnce = openList(w);
            w.respond(bench::messageHistory(4 << 10, 1));
            w.respond(bench::shapedHistory(mib << 20, shape));
            while (views::rowsAheadUnfinished() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const double later = openList(w);
            std::printf("%3zu MiB, %-27s longest UI hold opening the list: at once %7.1f ms, once laid "
                        "out ahead %6.1f ms; goal: at most 50 ms\n",
                        mib, kShapeNames[shape], atOnce, later);
            std::fflush(stdout);
        }
    }
}

// Every job goes to one PDF file.
class PdfPrinters : public platform::PrinterSource {
public:
    explicit PdfPrinters(QString path) : path_(std::move(path)) {}
    std::optional<std::string> defaultPrinter() override { return "PDF"; }
    std::unique_ptr<platform::PrintSurface> openSurface(const std::string&) override {
        return platform::QtPrintSurface::toPdfFile(path_);
    }

private:
    QString path_;
};

void print(const std::string& dir) {
    bench::Windows w;
    w.respond(bench::shapedHistory(16 << 20, 1));
    platform::Printer printer(std::make_unique<PdfPrinters>(QString::fromStdString(dir + "/job.pdf")));
    // A timer of no interval fires at every turn of the event loop: the
    // longest time between two of its turns is the longest hold.
    bench::LongestHold hold;
    double last = bench::threadCpuSeconds();
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double now = bench::threadCpuSeconds();
        hold.seconds = std::max(hold.seconds, now - last);
        last = now;
    });
    turns.start();
    const double start = bench::threadCpuSeconds();
    views::printTextBoxLines(w.main.alertTextBox(), printer);
    hold.seconds = std::max(hold.seconds, bench::threadCpuSeconds() - last);
    const double whole = bench::threadCpuSeconds() - start;
    turns.stop();
    const double mib = static_cast<double>(std::filesystem::file_size(dir + "/job.pdf")) / (1 << 20);
    std::printf("print of a 16 MiB block: job %.1f s of UI CPU, PDF %.1f MiB; longest UI hold between "
                "turns of the event loop %.1f ms; goal: at most 50 ms\n",
                whole, mib, hold.seconds * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::OffscreenRun run;
    const std::string mode = argc > 1 ? argv[1] : "first";
    {
        app::Application application(argc, argv);
        if (mode == "first") firstAlerts(argc > 3 ? std::atoi(argv[2]) : -1, argc > 3 ? std::atoi(argv[3]) : -1);
        else if (mode == "print") print(run.folder());
        else if (mode == "list") openingTheList();
        else std::fprintf(stderr, "usage: hold_bench first [MIB SHAPE]|list|print\n");
    }
    return 0;
}
