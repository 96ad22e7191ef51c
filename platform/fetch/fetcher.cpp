#include "platform/fetch/fetcher.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/fetch/http_get_thread.h"
#include "util/app_error.h"
#include "util/handler_guard.h"

namespace platform {

namespace {

std::atomic<int> threadsAlive{0};
std::once_flag libraryReady;

}  // namespace

// Shared by the fetcher and its transfer thread. The thread holds it for its whole life,
// so it outlives the fetcher when the fetcher is destroyed first.
struct Fetcher::Running {
    Running(RequestSettings settings, Fetcher* fetcher)
        : transfer(std::move(settings)), owner(fetcher) {}

    HttpGetThread transfer;
    std::mutex mutex;
    std::condition_variable handedOver;
    Fetcher* owner;        // null once the fetcher is gone
    bool handled = false;  // the completion has run on the user-interface thread
};

Fetcher::Fetcher(QObject* parent) : QObject(parent) {
    std::call_once(libraryReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Fetcher::~Fetcher() {
    if (!running_) return;
    // Abandon, do not wait: the thread notices the flag, drops its outcome and ends alone.
    std::lock_guard lock(running_->mutex);
    running_->owner = nullptr;
    running_->transfer.abandon();
    running_->handedOver.notify_all();
}

int Fetcher::transferThreadsAlive() {
    return threadsAlive.load();
}

void Fetcher::fetch() {
    if (running_) return;  // the tick is lost, not deferred
    auto running = std::make_shared<Running>(
        RequestSettings{address, userAgent, acceptTypes, limits, proxyEnvironmentSnapshot()}, this);
    running_ = running;
    ++threadsAlive;
    try {
        std::thread(runTransfer, std::move(running)).detach();
    } catch (const std::system_error& e) {
        --threadsAlive;
        running_.reset();
        throw util::AppError(std::string("Thread creation error: ") + e.code().message());
    }
}

void Fetcher::runTransfer(std::shared_ptr<Running> running) {
    running->transfer.perform();
    {
        std::unique_lock lock(running->mutex);
        if (Fetcher* owner = running->owner) {
            // Posted under the lock, so the fetcher cannot be destroyed meanwhile; if it is
            // destroyed before the call runs, the call is dropped with its pending events.
            QMetaObject::invokeMethod(
                owner, util::guarded([owner, running] { owner->complete(running); }),
                Qt::QueuedConnection);
            running->handedOver.wait(lock, [&] { return running->handled || !running->owner; });
        }
    }
    running.reset();
    --threadsAlive;
}

void Fetcher::complete(const std::shared_ptr<Running>& running) {
    // Clears the running transfer and releases the transfer thread once the handler is done,
    // also when the handler throws or destroys this fetcher.
    struct Finish {
        Running& running;
        ~Finish() {
            std::lock_guard lock(running.mutex);
            if (running.owner && running.owner->running_.get() == &running)
                running.owner->running_.reset();
            running.handled = true;
            running.handedOver.notify_all();
        }
    } finish{*running};

    const HttpGetThread& transfer = running->transfer;
    if (transfer.succeeded()) {
        lastFullLength_ = transfer.fullLength();
        if (auto handler = onResponse) handler(this, transfer.response());
    } else {
        if (auto handler = onFailure) handler(this);
    }
}

}  // namespace platform
