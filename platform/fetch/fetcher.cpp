#include "platform/fetch/fetcher.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/fetch/http_transfer.h"
#include "platform/fetch/transfer_runner.h"
#include "util/app_error.h"
#include "util/handler_guard.h"

namespace platform {

namespace {

std::atomic<int> threadsAlive{0};

}  // namespace

// Shared by the fetcher and its transfer thread. The thread holds it for its whole life,
// so it outlives the fetcher when the fetcher is destroyed first.
struct Fetcher::Worker {
    Worker(Fetcher* fetcher, const TransferRunner& transfers) : owner(fetcher), runner(transfers) {}

    std::mutex mutex;
    // A transfer was posted, or the fetcher is gone.
    std::condition_variable changed;
    std::shared_ptr<HttpTransfer> next;  // posted by fetch(), taken by the thread
    bool transferring = false;      // the thread is inside a transfer
    Fetcher* owner;                 // null once the fetcher is gone
    const TransferRunner& runner;
};

Fetcher::Fetcher(QObject* parent) : QObject(parent) {}

Fetcher::~Fetcher() {
    if (!worker_) return;
    bool transferring = false;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->owner = nullptr;
        transferring = worker_->transferring;
        if (transferring) running_->abandon();
    }
    worker_->changed.notify_all();
    // A thread between transfers ends at once and is waited for, so nothing of it outlives
    // the fetcher. One inside a transfer is not: it notices the flag, drops its outcome and
    // ends alone.
    if (transferring)
        workerThread_.detach();
    else
        workerThread_.join();
}

int Fetcher::transferThreadsAlive() {
    return threadsAlive.load();
}

void Fetcher::fetch() {
    if (running_) return;  // the tick is lost, not deferred
    const TransferRunner& runner = transferRunner();
    startWorker(runner);
    std::shared_ptr<HttpTransfer> running(
        new HttpTransfer(
            RequestSettings{address, userAgent, acceptTypes, limits, proxyEnvironmentSnapshot()}),
        runner.deleteTransfer);
    {
        std::lock_guard lock(worker_->mutex);
        worker_->next = running;
    }
    worker_->changed.notify_all();
    running_ = std::move(running);
}

void Fetcher::startWorker(const TransferRunner& runner) {
    if (worker_) return;
    auto worker = std::make_shared<Worker>(this, runner);
    ++threadsAlive;
    try {
        workerThread_ = std::thread(work, worker);
    } catch (const std::system_error& e) {
        --threadsAlive;
        throw util::AppError(std::string("Thread creation error: ") + e.code().message());
    }
    worker_ = std::move(worker);
}

void Fetcher::work(std::shared_ptr<Worker> worker) {
    {
        const TransferRunner& runner = worker->runner;
        const std::unique_ptr<TransferThreadState, void (*)(TransferThreadState*)> state(
            runner.newThreadState(), runner.deleteThreadState);
        std::unique_lock lock(worker->mutex);
        for (;;) {
            worker->changed.wait(lock, [&] { return worker->next || !worker->owner; });
            if (!worker->owner) break;
            const std::shared_ptr<HttpTransfer> running = std::move(worker->next);
            worker->transferring = true;
            lock.unlock();
            runner.perform(state.get(), *running);
            lock.lock();
            worker->transferring = false;
            Fetcher* owner = worker->owner;
            if (!owner) break;
            // Posted under the lock, so the fetcher cannot be destroyed meanwhile; if it is
            // destroyed before the call runs, the call is dropped with its pending events.
            // The thread then waits for the next transfer, which the fetcher posts only once
            // this completion has been handled: the transfer is left alone meanwhile, and
            // handling it needs no further wake-up of this thread.
            QMetaObject::invokeMethod(
                owner, util::guarded([owner, running] { owner->complete(running); }),
                Qt::QueuedConnection);
        }
    }
    --threadsAlive;
}

void Fetcher::complete(const std::shared_ptr<HttpTransfer>& running) {
    // Clears the running transfer once the handler is done, also when the handler throws or
    // destroys this fetcher.
    struct Finish {
        std::shared_ptr<Worker> worker;
        HttpTransfer& running;
        ~Finish() {
            std::lock_guard lock(worker->mutex);
            Fetcher* owner = worker->owner;
            if (owner && owner->running_.get() == &running) owner->running_.reset();
        }
    } finish{worker_, *running};

    HttpTransfer& transfer = *running;
    if (transfer.succeeded()) {
        lastFullLength_ = transfer.fullLength();
        if (auto handler = onResponse) handler(this, transfer.response());
    } else {
        if (auto handler = onFailure) handler(this, transfer.failure());
    }
}

}  // namespace platform
