#include "views/text_view/rows_ahead.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#include "views/text_view/line_layout.h"
#include "views/text_view/text_view.h"

namespace views {
namespace {

// Each request's number; a worker whose number is no longer the last stops.
std::atomic<std::uint64_t> lastRequest{0};
std::atomic<int> unfinished{0};

// Workers still laying out. The toolkit's fonts must outlive them: the
// application waits for them as it ends.
std::mutex workersMutex;
std::condition_variable workersDone;
int workersRunning = 0;

void stopWorkers() {
    ++lastRequest;
    std::unique_lock<std::mutex> lock(workersMutex);
    workersDone.wait(lock, [] { return workersRunning == 0; });
}

void workerEnded() {
    {
        std::lock_guard<std::mutex> lock(workersMutex);
        --workersRunning;
    }
    workersDone.notify_all();
}

// Rows laid out per step between the checks for a newer request.
constexpr int kRowsPerStep = 4096;

// The line is converted in stretches of this many bytes: a row painted
// converts about this much of it, not the whole line.
constexpr std::size_t kStretchBytes = 1 << 20;

}  // namespace

void layOutLastLineAhead(TextView* box) {
    std::optional<TextView::LineToLayOut> wanted = box->lastLineToLayOut(kLaidOutAheadFrom);
    const std::uint64_t request = ++lastRequest;
    if (!wanted) return;
    static const bool stoppedAtTheEnd = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, stopWorkers);
        return true;
    }();
    (void)stoppedAtTheEnd;
    box->expectRowsAhead(request, wanted->part, wanted->line, wanted->geometry.width);
    // Made and read on the box's thread only; the worker just hands it on.
    auto target = std::make_shared<const QPointer<TextView>>(box);
    ++unfinished;
    {
        std::lock_guard<std::mutex> lock(workersMutex);
        ++workersRunning;
    }
    try {
        std::thread([target, request, line = std::move(*wanted)]() mutable noexcept {
            auto rows = std::make_shared<LineRows>();
            bool done = false;
            try {
                const std::string_view bytes = line.text.line(line.line);
                std::vector<LineRows::Stretch> stretches;
                const QString text = convertInStretches(bytes, kStretchBytes, stretches);
                const int sourceWidth = line.sourceWidth > 0 ? line.sourceWidth : line.geometry.width;
                while (!rows->complete && lastRequest.load() == request) {
                    extendRowsOf(*rows, text, sourceWidth, line.geometry, rows->count() + kRowsPerStep);
                }
                done = rows->complete;
                rows->stretches = std::move(stretches);
            } catch (...) {
                done = false;  // the box lays the line out itself when it must
            }
            const int width = line.geometry.width;
            line.text = LineText();
            line.geometry = RowGeometry{};  // the font goes before the application may end
            // Posted while the application is sure to be there: it waits
            // for this worker before it ends.
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app,
                    [target, rows, done, request, part = line.part, at = line.line, width] {
                        --unfinished;
                        if (TextView* box = target->data()) {
                            box->adoptRows(request, part, at, width, done ? std::optional<LineRows>(std::move(*rows)) : std::nullopt);
                        }
                    },
                    Qt::QueuedConnection);
            }
            workerEnded();
        }).detach();
    } catch (const std::system_error&) {
        --unfinished;  // no thread: the box lays the line out itself when it must
        workerEnded();
        box->adoptRows(request, 0, 0, 0, std::nullopt);
    }
}

int rowsAheadUnfinished() {
    return unfinished.load();
}

}  // namespace views
