#include "platform/fetch/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>
#include <optional>

#include "platform/fetch/body_tail.h"
#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/request_address.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the transfer loop looks at the stall limit and the abandon flag.
constexpr milliseconds kCheckEvery{100};

// Filled by the library's callbacks, which run on the transfer thread.
struct Progress {
    BodyTail body;
    bool connected = false;
    bool outOfMemory = false;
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
    // No exception may cross the library's C frames: running out of memory fails the fetch.
    try {
        progress.body.append(data, n);
    } catch (const std::bad_alloc&) {
        progress.outOfMemory = true;
        return 0;
    }
    return n;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Progress*>(user)->lastByte = Clock::now();
    return size * count;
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
                const std::string& base, const std::string& target, const std::string& proxy) {
    if (curl_easy_setopt(easy, CURLOPT_URL, base.c_str()) != CURLE_OK) return false;
    // Sent as given: the library's URL parser would reject or cut spaces and "#".
    if (curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str()) != CURLE_OK) return false;
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // The body is whatever arrives until the server closes the connection: a length the
    // response states plays no part.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    // Every transfer makes a connection of its own and closes it at its end.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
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
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.limits.total.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &progress);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &progress);
    return true;
}

// Runs the transfer to its end. Returns the library's result, or nothing when the stall
// limit or the abandon flag ended it.
std::optional<CURLcode> run(TransferHandles& handles, const Progress& progress,
                            milliseconds stall, const std::atomic<bool>& abandoned) {
    const Attached attached(handles);
    if (!attached.ok()) return CURLE_FAILED_INIT;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(handles.multi(), &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (!running) break;
        if (abandoned.load()) return std::nullopt;
        milliseconds wait = kCheckEvery;
        if (progress.connected) {
            const auto quiet =
                std::chrono::duration_cast<milliseconds>(Clock::now() - progress.lastByte);
            if (quiet >= stall) return std::nullopt;
            wait = std::min(wait, stall - quiet);
        }
        curl_multi_poll(handles.multi(), nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(handles.multi(), &left))
        if (message->msg == CURLMSG_DONE) return message->data.result;
    return CURLE_FAILED_INIT;
}

}  // namespace

HttpTransfer::~HttpTransfer() {
    std::lock_guard lock(spareMutex);
    if (response_.capacity() > spareBuffer.capacity()) spareBuffer = std::move(response_);
}

void HttpTransfer::perform(TransferHandles& handles, SystemProxyChoice& systemProxy) {
    succeeded_ = false;
    failure_ = FetchFailure{};
    auto address = splitAddress(settings_.url);
    if (!address) {
        failure_.kind = FailureKind::NoAddress;
        return;
    }
    std::string target;
    // The target carries the password: these copies are wiped however the transfer ends.
    const util::WipeOnExit wipeTargets{&address->target, &target};
    if (!handles.ready()) return;

    const std::string scheme = address->tls ? "https://" : "http://";
    const std::string base = scheme + address->host + ":" + std::to_string(address->port);
    const EnvLookup& env = settings_.proxyEnvironment;
    const bool systemChooses = !environmentNamesAProxy(env);
    // The network's proxy script is not told the query: the password travels in it.
    const std::string scriptAddress =
        scheme + address->server + address->target.substr(0, address->target.find('?'));
    const std::string proxy =
        (systemChooses ? systemProxy.proxyFor(scriptAddress, address->tls, address->host, env)
                       : proxyFor(address->tls, address->host, env))
            .value_or("");
    // Plain HTTP through an HTTP proxy names the whole address on the request line; TLS goes
    // through a tunnel and SOCKS proxies only relay, so the target stays as it is there.
    const bool absolute = !proxy.empty() && !address->tls && isHttpProxy(proxy);
    target = absolute ? "http://" + address->server + address->target : address->target;

    response_ = takeSpareBuffer();
    Progress progress{BodyTail(response_, settings_.limits.maxBody)};
    const RequestHeaders headers(handles.easy(), settings_, *address);
    if (!setRequest(handles.easy(), settings_, progress, base, target, proxy)) {
        failure_.kind = FailureKind::NoAddress;
        response_.clear();
        return;
    }

    const auto result = run(handles, progress, settings_.limits.stall, abandoned_);
    // A connection that breaks off after some body bytes still delivers those bytes.
    const bool usable = result && (*result == CURLE_OK || *result == CURLE_PARTIAL_FILE ||
                                   *result == CURLE_RECV_ERROR);
    progress.body.finish();
    fullLength_ = progress.body.fullLength();
    succeeded_ = usable && !progress.outOfMemory && fullLength_ > 0;
    if (!result) failure_.kind = FailureKind::NoAnswer;
    else if (usable && fullLength_ == 0) failure_.kind = FailureKind::EmptyBody;
    if (!succeeded_) response_.clear();
    if (!succeeded_ && systemChooses && !abandoned()) systemProxy.transferFailed();
}

}  // namespace platform
