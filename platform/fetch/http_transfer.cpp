#include "platform/fetch/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>
#include <variant>

#include "platform/fetch/body_tail.h"
#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/redirect_address.h"
#include "platform/fetch/request_address.h"
#include "platform/fetch/response_head.h"
#include "platform/fetch/tls_end.h"
#include "platform/fetch/transfer_failure.h"
#include "platform/fetch/transfer_handles.h"
#include "util/secret_string.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the transfer loop looks at the stall limit and the abandon flag.
constexpr milliseconds kCheckEvery{100};

// Filled by the library's callbacks, which run on the transfer thread.
struct Progress {
    BodyTail body;
    ResponseHead head{};
    TlsEnd tls{};
    bool connected = false;
    bool outOfMemory = false;
    // The body of an answer that is not the text (an error status, a redirect) is not read.
    bool bodyRefused = false;
    std::uint64_t bytesIn = 0;  // head and body
    Clock::time_point lastByte = Clock::now();
};

// The body buffer of the last transfer, kept for the next one: a poll then
// reuses pages that are already there instead of faulting in fresh ones.
// At most one transfer runs at a time; an abandoned one keeps its own.
std::mutex spareMutex;
std::string spareBuffer;

std::string takeSpareBuffer() {
    std::lock_guard lock(spareMutex);
    std::string buffer = std::move(spareBuffer);
    buffer.clear();
    return buffer;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& progress = *static_cast<Progress*>(user);
    const size_t n = size * count;
    progress.lastByte = Clock::now();
    progress.bytesIn += n;
    if (progress.head.status >= 300) {
        progress.bodyRefused = true;
        return 0;
    }
    // No exception may cross the library's C frames: running out of memory fails the fetch.
    try {
        progress.body.append(data, n);
    } catch (const std::bad_alloc&) {
        progress.outOfMemory = true;
        return 0;
    }
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& progress = *static_cast<Progress*>(user);
    const size_t n = size * count;
    progress.lastByte = Clock::now();
    progress.bytesIn += n;
    // No exception may cross the library's C frames.
    try {
        progress.head.takeLine(std::string_view(data, n));
    } catch (const std::bad_alloc&) {
        progress.outOfMemory = true;
        return 0;
    }
    return n;
}

// Called once the connection (and TLS) is up, right before the request goes out: from here
// on the stall limit applies; before it, the connect limit.
int onConnected(void* user, char*, char*, int, int) {
    auto& progress = *static_cast<Progress*>(user);
    progress.connected = true;
    progress.lastByte = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// The request's header lines, handed to the easy handle for one transfer and taken back from
// it when they are freed.
class RequestHeaders {
public:
    // Ours in this order, and nothing the library would add on its own. A name with an empty
    // value removes the library's header of that name.
    RequestHeaders(CURL* easy, const RequestSettings& settings, const RequestAddress& address)
        : easy_(easy) {
        add("Host: " + address.server);
        add(settings.agent.empty() ? "User-Agent:" : "User-Agent: " + settings.agent);
        add(settings.acceptTypes.empty() ? "Accept:" : "Accept: " + settings.acceptTypes);
        add("Proxy-Connection:");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list_);
    }
    ~RequestHeaders() {
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(list_);
    }
    RequestHeaders(const RequestHeaders&) = delete;
    RequestHeaders& operator=(const RequestHeaders&) = delete;

private:
    void add(const std::string& line) { list_ = curl_slist_append(list_, line.c_str()); }

    CURL* easy_;
    curl_slist* list_ = nullptr;
};

// The easy handle in the multi handle for the length of one transfer. Taking it out ends a
// transfer still under way and closes its connection.
class Attached {
public:
    explicit Attached(TransferHandles& handles)
        : handles_(handles),
          ok_(curl_multi_add_handle(handles.multi(), handles.easy()) == CURLM_OK) {}
    ~Attached() {
        if (ok_) curl_multi_remove_handle(handles_.multi(), handles_.easy());
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

    bool ok() const { return ok_; }

private:
    TransferHandles& handles_;
    const bool ok_;
};

// Every option a transfer depends on is set again for each one: the handle keeps what the
// previous transfer set. False when the library refuses the address (it takes up to 8 MB):
// the handle would still hold the previous transfer's target, password and all.
bool setRequest(CURL* easy, const RequestSettings& settings, Progress& progress,
                const std::string& base, const std::string& target, const std::string& proxy,
                milliseconds timeLeft, char* errorText) {
    if (curl_easy_setopt(easy, CURLOPT_URL, base.c_str()) != CURLE_OK) return false;
    // Sent as given: the library's URL parser would reject or cut spaces and "#".
    if (curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str()) != CURLE_OK) return false;
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // A stated length or chunked coding marks the body's end: a connection closing before it
    // is an answer cut short. Without either, the body ends where the server closes.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP09_ALLOWED, 0L);
    // Every transfer makes a connection of its own and closes it at its end.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop: the library would send the old target and Host
    // header to the new place.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The decision is already made from the environment; "" means a direct connection.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Do not wait for a hung name lookup when the handle is released.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.limits.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<long long>(1, timeLeft.count())));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &progress);
    return true;
}

// How the loop below ended a transfer, when the library did not.
enum class Ended { ByLibrary, Stalled, TooSlow, Abandoned };

struct RunOutcome {
    Ended ended = Ended::ByLibrary;
    CURLcode result = CURLE_FAILED_INIT;
};

// Runs the transfer to its end, or until the stall or speed limit or the abandon flag ends it.
RunOutcome run(TransferHandles& handles, const Progress& progress, const FetchLimits& limits,
               const std::atomic<bool>& abandoned) {
    const Attached attached(handles);
    if (!attached.ok()) return {};
    const auto start = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(handles.multi(), &running) != CURLM_OK) return {};
        if (!running) break;
        if (abandoned.load()) return {Ended::Abandoned};
        const auto now = Clock::now();
        milliseconds wait = kCheckEvery;
        if (progress.connected) {
            const auto quiet = std::chrono::duration_cast<milliseconds>(now - progress.lastByte);
            if (quiet >= limits.stall) return {Ended::Stalled};
            wait = std::min(wait, limits.stall - quiet);
        }
        const auto elapsed = std::chrono::duration_cast<milliseconds>(now - start);
        if (elapsed >= limits.slowAfter &&
            progress.bytesIn * 1000 <
                static_cast<std::uint64_t>(elapsed.count()) * limits.minBytesPerSecond)
            return {Ended::TooSlow};
        curl_multi_poll(handles.multi(), nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(handles.multi(), &left))
        if (message->msg == CURLMSG_DONE) return {Ended::ByLibrary, message->data.result};
    return {};
}

std::string seconds(milliseconds span) {
    const auto count = span.count();
    if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
    return std::to_string(count) + " ms";
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpTransfer::~HttpTransfer() {
    std::lock_guard lock(spareMutex);
    if (response_.capacity() > spareBuffer.capacity()) spareBuffer = std::move(response_);
}

void HttpTransfer::perform(TransferHandles& handles, SystemProxyChoice& systemProxy) {
    succeeded_ = false;
    failure_ = FetchFailure{};
    const bool systemChooses = !environmentNamesAProxy(settings_.proxyEnvironment);
    performHops(handles, systemProxy);
    if (!succeeded_) response_.clear();
    if (!succeeded_ && systemChooses && !abandoned()) systemProxy.transferFailed();
}

void HttpTransfer::performHops(TransferHandles& handles, SystemProxyChoice& systemProxy) {
    auto address = splitAddress(settings_.url);
    if (!address) {
        failure_ = {FailureKind::NoAddress, 0, "the address cannot be requested"};
        return;
    }
    // The target carries the password: wiped however the transfer ends.
    const util::WipeOnExit wipeTarget{&address->target};
    if (!handles.ready()) {
        failure_ = {FailureKind::Other, 0, "the network library could not start"};
        return;
    }
    const auto deadline = Clock::now() + settings_.limits.total;
    for (int redirects = 0;; ++redirects) {
        auto next =
            performHop(handles, systemProxy, *address,
                       std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
        if (!next) return;
        const util::WipeOnExit wipeNext{&*next};
        if (redirects == settings_.limits.maxRedirects) {
            failure_ = {
                FailureKind::BadRedirect, 0,
                "more than " + std::to_string(settings_.limits.maxRedirects) + " redirects"};
            return;
        }
        auto nextAddress = splitAddress(*next);
        if (!nextAddress) {
            failure_ = {FailureKind::BadRedirect, 0, "a redirect to an unusable address"};
            return;
        }
        util::wipe(address->target);
        address = std::move(nextAddress);
    }
}

std::optional<std::string> HttpTransfer::performHop(TransferHandles& handles,
                                                    SystemProxyChoice& systemProxy,
                                                    const RequestAddress& address,
                                                    milliseconds timeLeft) {
    const FetchLimits& limits = settings_.limits;
    if (timeLeft.count() <= 0) {
        failure_ = {FailureKind::NoAnswer, 0, "not done within " + seconds(limits.total)};
        return std::nullopt;
    }
    const std::string scheme = address.tls ? "https://" : "http://";
    const std::string base = scheme + address.host + ":" + std::to_string(address.port);
    const EnvLookup& env = settings_.proxyEnvironment;
    const bool systemChooses = !environmentNamesAProxy(env);
    // The network's proxy script is not told the query: the password travels in it.
    const std::string scriptAddress =
        scheme + address.server + address.target.substr(0, address.target.find('?'));
    const std::string proxy =
        (systemChooses ? systemProxy.proxyFor(scriptAddress, address.tls, address.host, env)
                       : proxyFor(address.tls, address.host, env))
            .value_or("");
    // Plain HTTP through an HTTP proxy names the whole address on the request line; TLS goes
    // through a tunnel and SOCKS proxies only relay, so the target stays as it is there.
    const bool absolute = !proxy.empty() && !address.tls && isHttpProxy(proxy);
    std::string target = absolute ? "http://" + address.server + address.target : address.target;
    const util::WipeOnExit wipeTarget{&target};

    response_ = takeSpareBuffer();
    Progress progress{BodyTail(response_, limits.maxBody)};
    char errorText[CURL_ERROR_SIZE] = {};
    const RequestHeaders headers(handles.easy(), settings_, address);
    if (!setRequest(handles.easy(), settings_, progress, base, target, proxy, timeLeft,
                    errorText)) {
        failure_ = {FailureKind::NoAddress, 0, "the address is too long to be requested"};
        return std::nullopt;
    }
    watchTlsEnd(handles.easy(), progress.tls);

    const RunOutcome outcome = run(handles, progress, limits, abandoned_);
    progress.body.finish();
    const int status = progress.head.status;

    switch (outcome.ended) {
        case Ended::Abandoned:
            failure_ = {FailureKind::Other, 0, "abandoned"};
            return std::nullopt;
        case Ended::Stalled:
            failure_ = {FailureKind::NoAnswer, 0, "nothing received for " + seconds(limits.stall)};
            return std::nullopt;
        case Ended::TooSlow:
            failure_ = {FailureKind::NoAnswer, 0,
                        "less than " + std::to_string(limits.minBytesPerSecond) +
                            " bytes a second after " + seconds(limits.slowAfter)};
            return std::nullopt;
        case Ended::ByLibrary:
            break;
    }
    if (progress.outOfMemory) {
        failure_ = {FailureKind::Other, 0, "out of memory"};
        return std::nullopt;
    }
    // An error status fails whatever became of its body.
    if (status >= 400) {
        failure_ = {FailureKind::HttpStatus, status, progress.head.reason};
        return std::nullopt;
    }
    const bool done =
        outcome.result == CURLE_OK || (outcome.result == CURLE_WRITE_ERROR && progress.bodyRefused);
    if (done && status >= 300) {
        if (!isRedirect(status) || progress.head.location.empty()) {
            failure_ = {FailureKind::BadRedirect, status,
                        "a redirect (" + std::to_string(status) + ") without an address"};
            return std::nullopt;
        }
        auto next = redirectAddress(address, progress.head.location);
        if (auto* refused = std::get_if<UnfollowableRedirect>(&next)) {
            failure_ = {FailureKind::BadRedirect, status, refused->reason};
            return std::nullopt;
        }
        return std::get<std::string>(std::move(next));
    }
    if (!done) {
        failure_ = failureFromResult(outcome.result, errorText, address.server);
        if (outcome.result == CURLE_OPERATION_TIMEDOUT)
            failure_.detail = progress.connected ? "not done within " + seconds(limits.total)
                                                 : "no connection within " +
                                                       seconds(std::min(limits.connect, timeLeft));
        return std::nullopt;
    }
    // A body that ends where the connection ends is whole only if the connection ended properly.
    if (address.tls && !progress.head.endMarked && progress.tls.watched &&
        !progress.tls.closedProperly) {
        failure_ = {FailureKind::CutShort, 0, "the secure connection was cut before its end"};
        return std::nullopt;
    }
    fullLength_ = progress.body.fullLength();
    if (fullLength_ == 0) {
        failure_ = {FailureKind::EmptyBody, 0, "the answer has no body"};
        return std::nullopt;
    }
    succeeded_ = true;
    return std::nullopt;
}

}  // namespace platform
