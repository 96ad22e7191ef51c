#include "views/text_view/rows_ahead.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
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

// Rows laid out per step between the checks for a newer request.
constexpr int kRowsPerStep = 4096;

}  // namespace

void layOutLastLineAhead(TextView* box) {
    std::optional<TextView::LineToLayOut> wanted = box->lastLineToLayOut(kLaidOutAheadFrom);
    const std::uint64_t request = ++lastRequest;
    if (!wanted) return;
    // Made and read on the box's thread only; the worker just hands it on.
    auto target = std::make_shared<const QPointer<TextView>>(box);
    ++unfinished;
    try {
        std::thread([target, request, line = std::move(*wanted)]() mutable noexcept {
            auto rows = std::make_shared<LineRows>();
            bool done = false;
            try {
                const std::string_view bytes = line.text.line(line.line);
                const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
                const int sourceWidth = line.sourceWidth > 0 ? line.sourceWidth : line.geometry.width;
                while (!rows->complete && lastRequest.load() == request) {
                    extendRowsOf(*rows, text, sourceWidth, line.geometry, rows->count() + kRowsPerStep);
                }
                done = rows->complete;
            } catch (...) {
                done = false;  // the box lays the line out itself when it must
            }
            line.text = LineText();
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app,
                [target, rows, done, part = line.part, at = line.line, width = line.geometry.width] {
                    --unfinished;
                    if (TextView* box = target->data(); box && done) box->adoptRows(part, at, width, std::move(*rows));
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        --unfinished;  // no thread: the box lays the line out itself when it must
    }
}

int rowsAheadUnfinished() {
    return unfinished.load();
}

}  // namespace views
