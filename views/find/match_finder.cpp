#include "views/find/match_finder.h"

#include <QCoreApplication>
#include <QPointer>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "util/app_error.h"
#include "util/handler_guard.h"

namespace views {

struct MatchFinder::Job {
    std::vector<LineText> parts;
    SearchQuery query;
    std::atomic<bool> cancelled{false};
    // Written by the worker before it posts its outcome, read after on the
    // user-interface thread.
    std::optional<std::vector<TextMatch>> found;
    std::string failure;
};

MatchFinder::MatchFinder(QObject* parent) : QObject(parent) {}

MatchFinder::~MatchFinder() {
    cancel();
}

void MatchFinder::cancel() {
    if (running_) running_->cancelled = true;
    running_.reset();
}

void MatchFinder::search(std::vector<LineText> parts, SearchQuery query) {
    cancel();
    ++started_;
    auto job = std::make_shared<Job>();
    job->parts = std::move(parts);
    job->query = query;
    running_ = job;
    QPointer<MatchFinder> finder(this);
    // No error may leave the thread: one here is raised again on the
    // user-interface thread, inside a handler.
    auto work = [job, finder]() noexcept {
        try {
            job->found = findMatches(job->parts, job->query, job->cancelled);
        } catch (const std::exception& e) {
            job->failure = e.what();
        } catch (...) {
            job->failure = "unknown error";
        }
        job->parts.clear();  // the bytes go as soon as they are searched
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), util::guarded([job, finder] {
                if (finder) finder->take(job);
            }),
            Qt::QueuedConnection);
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& e) {
        running_.reset();
        throw util::AppError(std::string("Thread creation error: ") + e.code().message());
    }
}

void MatchFinder::take(const std::shared_ptr<Job>& job) {
    if (job != running_) return;  // cancelled, or a newer search runs
    running_.reset();
    if (!job->failure.empty()) throw util::AppError("Search error: " + job->failure);
    if (!job->found) return;
    query_ = job->query;
    matches_ = std::make_shared<const std::vector<TextMatch>>(std::move(*job->found));
    emit finished();
}

}  // namespace views
