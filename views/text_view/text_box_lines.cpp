#include "views/text_view/text_box_lines.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "util/app_error.h"
#include "util/handler_guard.h"
#include "views/text_view/line_text.h"
#include "views/text_view/rows_ahead.h"
#include "views/text_view/text_view.h"

namespace views {
namespace {

// Piece `piece` of a line laid out into `starts`, as 8-bit text.
std::string pieceOf(const QString& line, const std::vector<int>& starts, std::size_t piece) {
    return TextView::pieceOf(line, starts, static_cast<int>(piece)).toUtf8().toStdString();
}

// The last line is left out of the count when it is empty.
int countedLines(TextView* box) {
    const int lines = box->lineCount();
    return box->lineText(lines - 1).isEmpty() ? lines - 1 : lines;
}

// Texts handed to a worker whose outcome has not yet come back.
std::atomic<int> jobsUnfinished{0};

struct BackgroundJob {
    std::uint64_t generation = 0;
    std::string text;
    TextPreparation prepare;
    QPointer<TextView> box;  // read on the box's thread only
    std::function<void()> shown;
};

// The worker thread's whole life. What it made goes to the box's thread,
// which puts it in unless a later text was given meanwhile. No error may
// leave a thread: one here is raised again there, inside a handler.
void prepareInBackground(std::shared_ptr<BackgroundJob> job) noexcept {
    auto prepared = std::make_shared<std::optional<LineText>>();
    std::string failure;
    try {
        if (job->prepare) job->text = job->prepare(std::move(job->text));
        *prepared = LineText::fromText(std::move(job->text));
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), util::guarded([job, prepared, failure] {
            struct Finished {
                ~Finished() { --jobsUnfinished; }
            } finished;
            if (!*prepared) throw util::AppError("The message list could not take the text: " + failure);
            TextView* box = job->box.data();
            if (!box) return;
            if (box->textGeneration() != job->generation) return;
            box->setText(std::move(**prepared));
            job->shown();
            if (TextView* still = job->box.data()) layOutLastLineAhead(still);
        }),
        Qt::QueuedConnection);
}

// From this size on a block's copy of its own bytes is made on a thread of
// its own: a copy of 64 MiB and its index takes longer than the user
// interface may wait.
constexpr std::size_t kCopiedInBackgroundFrom = 1024 * 1024;

// Copies `part` on a worker; the box takes the copy on its thread. Until
// then the part shares the replaced text as before.
void copyOutInBackground(TextView* box, TextView::PartToCopy part) {
    // Made and read on the box's thread only; the worker just hands it on.
    auto target = std::make_shared<const QPointer<TextView>>(box);
    const std::uint64_t id = part.id;
    const LineText shared = part.text;
    try {
        std::thread([target, part = std::move(part)]() mutable noexcept {
            auto copy = std::make_shared<std::optional<LineText>>();
            std::string failure;
            try {
                *copy = part.text.ownCopy();
            } catch (const std::exception& e) {
                failure = e.what();
            }
            part.text = LineText();  // the replaced text goes with the last part holding it
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app, util::guarded([target, id = part.id, copy, failure] {
                    if (!*copy) throw util::AppError("The main window could not keep its text: " + failure);
                    if (TextView* box = target->data()) box->takeOwnCopy(id, std::move(**copy));
                }),
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        box->takeOwnCopy(id, shared.ownCopy());  // no thread: late rather than never
    }
}

// Blocks put on top of `to` earlier that share a text `from` no longer
// holds get bytes of their own, so that text is freed: each is copied once.
void copyOutReplacedTexts(TextView* from, TextView* to) {
    for (TextView::PartToCopy& part : to->takePartsToCopyOut(from->parts())) {
        if (part.text.bytes().size() < kCopiedInBackgroundFrom) {
            to->takeOwnCopy(part.id, part.text.ownCopy());
        } else {
            copyOutInBackground(to, std::move(part));
        }
    }
}

}  // namespace

int displayedLineCount(TextView* box) {
    box->settleWidth();
    int total = 0;
    const int lines = countedLines(box);
    for (int i = 0; i < lines; ++i) total += static_cast<int>(box->pieceStarts(i)->size());
    return total;
}

std::string displayedLine(TextView* box, int index) {
    box->settleWidth();
    int before = 0;
    const int lines = countedLines(box);
    for (int i = 0; i < lines; ++i) {
        const auto starts = box->pieceStarts(i);
        const int n = static_cast<int>(starts->size());
        if (index < before + n) {
            return pieceOf(box->lineText(i), *starts, static_cast<std::size_t>(index - before));
        }
        before += n;
    }
    return {};
}

void visitDisplayedLinesFromEnd(TextView* box,
                                const std::function<bool(const std::string&)>& visit) {
    box->settleWidth();
    for (int i = countedLines(box) - 1; i >= 0; --i) {
        const auto starts = box->pieceStarts(i);
        const QString line = box->lineText(i);  // once per line: a line may have thousands of pieces
        for (std::size_t piece = starts->size(); piece-- > 0;) {
            if (!visit(pieceOf(line, *starts, piece))) return;
        }
    }
}

void insertBoxTextAtTop(TextView* box, const std::string& text) {
    box->insertAtTop(LineText::fromText(text));
}

void putLastLinesOnTop(TextView* from, const std::vector<LinesFromEnd>& runs, TextView* to) {
    // From this size on a run goes in on its own, sharing the list's bytes.
    constexpr std::size_t kSharedFrom = 64 * 1024;
    copyOutReplacedTexts(from, to);
    from->settleWidth();
    to->settleWidth();
    const int width = from->textWidth();
    // Small runs next to each other, newest first as they will stand, are
    // copied into one text: one insertion however many blocks came in.
    std::vector<LineText> texts;  // newest first
    std::string gathered;
    const auto putGathered = [&] {
        if (!gathered.empty()) texts.push_back(LineText::fromText(std::exchange(gathered, {})));
    };
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const LineText lines = from->lastLinesInPlace(run->count, run->skipped);
        if (lines.empty()) continue;
        if (lines.bytes().size() >= kSharedFrom) {
            putGathered();
            texts.push_back(from->lastLines(run->count, run->skipped));
            continue;
        }
        if (!gathered.empty() && gathered.back() != '\n') gathered += '\n';
        gathered.append(lines.bytes());
    }
    putGathered();
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) to->insertAtTop(std::move(*text), width);
}

void setBoxText(TextView* box, std::string text) {
    box->newTextGeneration();
    box->setText(LineText::fromText(std::move(text)));
}

void setBoxTextInBackground(TextView* box, std::string text, std::function<void()> shown,
                            TextPreparation prepare) {
    if (text.size() < kBackgroundFrom) {
        setBoxText(box, prepare ? prepare(std::move(text)) : std::move(text));
        shown();
        layOutLastLineAhead(box);  // none is long: the one still running stops
        return;
    }
    auto job = std::make_shared<BackgroundJob>();
    job->generation = box->newTextGeneration();
    job->text = std::move(text);
    job->prepare = std::move(prepare);
    job->box = box;
    job->shown = std::move(shown);
    ++jobsUnfinished;
    try {
        std::thread(prepareInBackground, std::move(job)).detach();
    } catch (const std::system_error& e) {
        --jobsUnfinished;
        throw util::AppError(std::string("Thread creation error: ") + e.code().message());
    }
}

int backgroundTextsUnfinished() {
    return jobsUnfinished.load();
}

}  // namespace views
