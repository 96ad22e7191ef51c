/*
 * Runs the Python data source as a child process and steers it over HTTP. start() forks it and
 * learns its two ports from one line on a pipe; after that, the setters and requests() go through
 * control(), which sends one request to the control port and throws unless the answer is 200. The
 * process id marks whether a child is running, and stop() clears it once the child is reaped. The
 * control calls need a successful start() first, since the ports come from there.
 */
#include "tests/support/datasource.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 10000;
// A long because curl_easy_setopt() is variadic and reads this option as a long.
constexpr long kControlTimeoutMs = 10000;

// Reads the child's "data=<port> control=<port>" line from the pipe.
std::string readPortLine(int fd) {
    std::string line;
    // Fixed once for the whole line, so output arriving in small pieces cannot stretch the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The check on the time left also keeps a negative value from poll(), which would take it
        // as "wait for ever".
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("data source did not report its ports");
        char buf[128];
        const ssize_t n = read(fd, buf, sizeof buf);
        // Zero bytes means that the write end is closed, as when python3 could not be run.
        if (n <= 0) throw std::runtime_error("data source ended before reporting its ports");
        line.append(buf, static_cast<size_t>(n));
    }
    return line;
}

// Write callback for libcurl; returning anything but the full byte count would make the transfer
// fail.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string toJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

const char* modeName(DataSource::Mode mode) {
    switch (mode) {
        case DataSource::Mode::Normal:
            return "normal";
        case DataSource::Mode::CloseEarly:
            return "close_early";
        case DataSource::Mode::Claim:
            return "claim";
        case DataSource::Mode::Trickle:
            return "trickle";
        case DataSource::Mode::Silent:
            return "silent";
        case DataSource::Mode::Endless:
            return "endless";
        case DataSource::Mode::Reset:
            return "reset";
        // Both share one name on the wire; setMode() tells them apart by adding "end": false.
        case DataSource::Mode::Chunked:
        case DataSource::Mode::ChunkedCut:
            return "chunked";
        case DataSource::Mode::Http09:
            return "http09";
    }
    return "normal";
}

}  // namespace

// An exception leaving a destructor would terminate the whole test runner, so it is dropped here.
DataSource::~DataSource() {
    try {
        stop();
    } catch (...) {
    }
}

void DataSource::start(bool tls) {
    // A running child is kept as it is, even if `tls` differs; changing that takes a stop() first.
    if (pid_ > 0) return;
    tls_ = tls;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of programs started later; the copy that dup2() makes
    // for stdout does not inherit the flag and so survives the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The data source must not outlive a test process that dies.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(fds[1], STDOUT_FILENO);
        // Without TLS the first null already ends the argument list, and the second is not read.
        execlp("python3", "python3", VELTRASK_DATASOURCE_SCRIPT, tls ? "--tls" : nullptr,
               static_cast<char*>(nullptr));
        // Reached only if the exec failed. _exit() skips the exit handlers and buffered output
        // copied from the test process.
        _exit(127);
    }
    // Stored before the ports are read, so that stop() can end the child if that fails.
    pid_ = pid;
    // While the parent held this end open, read() would never report the end of the pipe after the
    // child died.
    close(fds[1]);
    std::string line;
    try {
        line = readPortLine(fds[0]);
    } catch (...) {
        close(fds[0]);
        stop();
        throw;
    }
    close(fds[0]);
    if (std::sscanf(line.c_str(), "data=%d control=%d", &dataPort_, &controlPort_) != 2) {
        stop();
        throw std::runtime_error("unexpected port line from data source: " + line);
    }
}

void DataSource::stop() {
    // Besides making a second call harmless, this keeps kill() from getting 0 or -1, which address
    // a process group or every process it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Allows 500 rounds of 10 ms, about 5 seconds, for a normal end before SIGKILL. waitpid() also
    // reaps the child, so no zombie remains.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string DataSource::control(const char* method, const std::string& path,
                                const std::string& jsonBody) {
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("curl_easy_init failed");
    const std::string address = "http://127.0.0.1:" + std::to_string(controlPort_) + path;
    std::string reply;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Tests set http_proxy for the component under test; the control port is never proxied.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kControlTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // Any other method goes out as a GET, curl's default, without body or headers.
    if (std::string(method) == "POST") {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl keeps only the pointer, so jsonBody must live until the transfer is done, as it
        // does here.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, jsonBody.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(jsonBody.size()));
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    // curl counts an HTTP error status as success, so both are checked. For such a status the curl
    // text says nothing useful and the reply carries the reason.
    if (rc != CURLE_OK || status != 200)
        throw std::runtime_error("data source control " + path +
                                 " failed: " + curl_easy_strerror(rc) + " " + reply);
    return reply;
}

void DataSource::setBody(int status, const std::string& body) {
    // QString::fromStdString() reads UTF-8, so bytes that are not valid UTF-8 would not reach the
    // data source unchanged.
    control("POST", "/body", toJson({{"status", status}, {"body", QString::fromStdString(body)}}));
}

void DataSource::appendBlock(const std::string& text) {
    control("POST", "/append", toJson({{"text", QString::fromStdString(text)}}));
}

void DataSource::setMode(Mode mode, int param) {
    QJsonObject request{{"mode", modeName(mode)}};
    // A negative `param` means "not given" and is left out, while 0 is sent. CloseEarly with 100
    // sends {"mode":"close_early","send":100}; modes without a parameter ignore it.
    if (param >= 0) {
        if (mode == Mode::CloseEarly) request["send"] = param;
        if (mode == Mode::Claim) request["length"] = param;
        if (mode == Mode::Trickle) request["interval_ms"] = param;
        if (mode == Mode::Endless || mode == Mode::Chunked || mode == Mode::ChunkedCut)
            request["chunk"] = param;
        if (mode == Mode::Reset) request["send"] = param;
    }
    // Outside the check above, because the cut applies even when no chunk size is given.
    if (mode == Mode::ChunkedCut) request["end"] = false;
    control("POST", "/mode", toJson(request));
}

void DataSource::setRoute(const std::string& path, int status, const std::string& location) {
    control("POST", "/route",
            toJson({{"path", QString::fromStdString(path)},
                    {"status", status},
                    {"location", QString::fromStdString(location)}}));
}

void DataSource::setListening(bool open) {
    control("POST", "/listen", toJson({{"open", open}}));
}

void DataSource::reset() {
    control("POST", "/reset", "{}");
}

std::vector<std::string> DataSource::requests() {
    const std::string reply = control("GET", "/requests");
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object()["requests"].toArray();
    std::vector<std::string> result;
    // Each request comes as base64, since raw bytes need not be valid JSON text. A reply without
    // the list gives an empty vector.
    for (const auto& item : list)
        result.push_back(QByteArray::fromBase64(item.toString().toLatin1()).toStdString());
    return result;
}

std::string DataSource::authority() const {
    return "127.0.0.1:" + std::to_string(dataPort_);
}

std::string DataSource::url(const std::string& path) const {
    // Nothing is put between port and path, so `path` has to bring its own leading slash.
    return (tls_ ? "https://" : "http://") + authority() + path;
}

}  // namespace testsupport
