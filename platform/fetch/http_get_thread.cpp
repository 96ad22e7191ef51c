#include "platform/fetch/http_get_thread.h"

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

// The library's handles for one transfer, released in the order the library requires.
class Handles {
public:
    Handles() : easy(curl_easy_init()), multi(curl_multi_init()) {}
    ~Handles() {
        if (multi && added) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    void addHeader(const std::string& line) { headers = curl_slist_append(headers, line.c_str()); }

    CURL* easy;
    CURLM* multi;
    curl_slist* headers = nullptr;
    bool added = false;
};

// Header lines: ours in this order, and nothing the library would add on its own. A name
// with an empty value removes the library's header of that name.
void setHeaders(Handles& handles, const RequestSettings& settings, const RequestAddress& address) {
    handles.addHeader("Host: " + address.server);
    handles.addHeader(settings.agent.empty() ? "User-Agent:" : "User-Agent: " + settings.agent);
    handles.addHeader(settings.acceptTypes.empty() ? "Accept:" : "Accept: " + settings.acceptTypes);
    handles.addHeader("Proxy-Connection:");
}

void setRequest(Handles& handles, const RequestSettings& settings, Progress& progress,
                const std::string& base, const std::string& target, const std::string& proxy) {
    CURL* easy = handles.easy;
    curl_easy_setopt(easy, CURLOPT_URL, base.c_str());
    // Sent as given: the library's URL parser would reject or cut spaces and "#".
    curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // The body is whatever arrives until the server closes the connection: a length the
    // response states plays no part.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles.headers);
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
}

// Runs the transfer to its end. Returns the library's result, or nothing when the stall
// limit or the abandon flag ended it.
std::optional<CURLcode> run(Handles& handles, const Progress& progress, milliseconds stall,
                            const std::atomic<bool>& abandoned) {
    if (curl_multi_add_handle(handles.multi, handles.easy) != CURLM_OK) return CURLE_FAILED_INIT;
    handles.added = true;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(handles.multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (!running) break;
        if (abandoned.load()) return std::nullopt;
        milliseconds wait = kCheckEvery;
        if (progress.connected) {
            const auto quiet =
                std::chrono::duration_cast<milliseconds>(Clock::now() - progress.lastByte);
            if (quiet >= stall) return std::nullopt;
            wait = std::min(wait, stall - quiet);
        }
        curl_multi_poll(handles.multi, nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(handles.multi, &left))
        if (message->msg == CURLMSG_DONE) return message->data.result;
    return CURLE_FAILED_INIT;
}

}  // namespace

HttpGetThread::~HttpGetThread() {
    std::lock_guard lock(spareMutex);
    if (response_.capacity() > spareBuffer.capacity()) spareBuffer = std::move(response_);
}

void HttpGetThread::perform() {
    succeeded_ = false;
    const auto address = splitAddress(settings_.url);
    if (!address) return;

    Handles handles;
    if (!handles.easy || !handles.multi) return;

    const std::string base = std::string(address->tls ? "https://" : "http://") + address->host +
                             ":" + std::to_string(address->port);
    const std::string proxy =
        proxyFor(address->tls, address->host, settings_.proxyEnvironment).value_or("");
    // Plain HTTP through an HTTP proxy names the whole address on the request line; TLS goes
    // through a tunnel and SOCKS proxies only relay, so the target stays as it is there.
    const bool absolute = !proxy.empty() && !address->tls && isHttpProxy(proxy);
    const std::string target =
        absolute ? "http://" + address->server + address->target : address->target;

    response_ = takeSpareBuffer();
    Progress progress{BodyTail(response_, settings_.limits.maxBody)};
    setHeaders(handles, settings_, *address);
    setRequest(handles, settings_, progress, base, target, proxy);

    const auto result = run(handles, progress, settings_.limits.stall, abandoned_);
    // A connection that breaks off after some body bytes still delivers those bytes.
    const bool usable = result && (*result == CURLE_OK || *result == CURLE_PARTIAL_FILE ||
                                   *result == CURLE_RECV_ERROR);
    progress.body.finish();
    fullLength_ = progress.body.fullLength();
    succeeded_ = usable && !progress.outOfMemory && fullLength_ > 0;
    if (!succeeded_) response_.clear();
}



}  // namespace platform
