#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/fetch/fetch_limits.h"

namespace platform {

// Fetches one web address as text on a background thread and reports the outcome on the
// user-interface thread, where this object lives.
//
// At most one transfer runs at a time. FetchString while one runs does nothing. When a
// transfer ends, exactly one of OnDoneString (at least one body byte, whatever the status)
// or OnError (everything else; may stay empty) is called here, and the transfer counts as
// running until that handler has returned, so no fetch starts while a response is handled.
// Destroying the object abandons a running transfer without waiting for it; its outcome is
// then never delivered.
class THTTPGet : public QObject {
    Q_OBJECT
public:
    explicit THTTPGet(QObject* parent = nullptr);
    ~THTTPGet() override;

    // Read when a fetch starts; changes affect the next fetch only.
    std::string URL;
    std::string Agent = "UtilMind HTTPGet";
    std::string AcceptTypes = "*/*";
    FetchLimits Limits;

    std::function<void(THTTPGet* sender, const std::string& result)> OnDoneString;
    std::function<void(THTTPGet* sender)> OnError;

    // Starts fetching URL and returns at once; does nothing while a transfer runs. Throws
    // util::AppError when no thread can be started; the component then stays idle.
    void FetchString();
    bool busy() const { return running_ != nullptr; }

    // Transfer threads that have not ended yet, abandoned ones included.
    static int transferThreadsAlive();

private:
    struct Running;
    static void runTransfer(std::shared_ptr<Running> running);
    void complete(const std::shared_ptr<Running>& running);

    std::shared_ptr<Running> running_;
};

}  // namespace platform
