#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/fetch/fetch_failure.h"
#include "platform/fetch/fetch_limits.h"
#include "util/secret_string.h"

namespace platform {

class HttpTransfer;
struct TransferRunner;

// Fetches one web address as text on a background thread and reports the outcome on the
// user-interface thread, where this object lives. The thread is started by the first fetch and
// serves every later one, keeping the network library's handles between them.
//
// At most one transfer runs at a time; fetch() while one runs does nothing. When a
// transfer ends, exactly one of onResponse (the body of a whole answer with a status below
// 300, after any redirects) or onFailure (everything else, with its kind; may stay empty) is
// called here, and the transfer counts as
// running until that handler has returned, so no fetch starts while a response is handled.
// Destroying the object abandons a running transfer without waiting for it; its outcome is
// then never delivered. With no transfer running, it ends the thread and waits for that.
class Fetcher : public QObject {
    Q_OBJECT
public:
    explicit Fetcher(QObject* parent = nullptr);
    ~Fetcher() override;

    // Read when a fetch starts; changes affect the next fetch only. It carries the password.
    util::SecretString address;
    std::string userAgent = "UtilMind HTTPGet";
    std::string acceptTypes = "*/*";
    FetchLimits limits;

    // The response is the body, or of a body longer than limits.maxBody its last part
    // (see fullLength()). The handler may take it (move it away); a body left
    // alone lends its memory to the next transfer.
    std::function<void(Fetcher* sender, std::string& response)> onResponse;
    std::function<void(Fetcher* sender, const FetchFailure& failure)> onFailure;

    // Starts fetching the address and returns at once; does nothing while a transfer runs. Throws
    // util::AppError when the thread is not there yet and cannot be started, or the network
    // library cannot be loaded (transferRunner()); the fetcher then
    // stays idle, and the next fetch tries again.
    void fetch();
    bool busy() const { return running_ != nullptr; }
    // The whole length of the body last handed to onResponse.
    std::uint64_t fullLength() const { return lastFullLength_; }

    // Transfer threads that have not ended yet, abandoned ones included.
    static int transferThreadsAlive();

private:
    struct Worker;
    void startWorker(const TransferRunner& runner);
    static void work(std::shared_ptr<Worker> worker);
    void complete(const std::shared_ptr<HttpTransfer>& running);

    std::shared_ptr<Worker> worker_;
    std::thread workerThread_;
    // The transfer from fetch() until its completion has been handled.
    std::shared_ptr<HttpTransfer> running_;
    std::uint64_t lastFullLength_ = 0;
};

}  // namespace platform
