#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// The project's HTTP data source (tools/datasource.py) as a child process of a
// test. It listens on 127.0.0.1 only; this class starts it, reads its ports,
// steers it through its control port and ends it. Failures throw
// std::runtime_error, which gtest reports as a failed test.
class DataSource {
public:
    // How the data port answers the next requests.
    enum class Mode {
        Normal,      // status line, headers, the whole body
        CloseEarly,  // claims the whole length, sends `param` body bytes, closes
        Claim,       // states a length of `param` (none without it), sends the whole body, closes
        Trickle,     // headers at once, then one body byte every `param` ms
        Silent,      // reads the request and never answers
        Endless,     // no length, `param`-byte chunks until the client goes away
        Reset,       // reads the request, sends the head and `param` body bytes (nothing
                     // without `param`), then aborts the connection (RST)
        Chunked,     // HTTP/1.1 chunked coding, `param` bytes a chunk
        ChunkedCut,  // the same, closing where the last chunk should come
        Http09,      // the body alone, without status line or headers
    };

    DataSource() = default;
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // With `tls`, the data port speaks HTTPS with a certificate nobody signed.
    void start(bool tls = false);
    void stop();

    void setBody(int status, const std::string& body);
    void appendBlock(const std::string& text);
    void setMode(Mode mode, int param = -1);
    // Answers requests for `path` (the target before any "?") with this redirect, in any mode.
    void setRoute(const std::string& path, int status, const std::string& location);
    // Closes the data port, so connections are refused, or listens on it again.
    void setListening(bool open);
    // Back to the start state (empty 200 body, no records or routes, the port open); held
    // connections end.
    void reset();
    // Every request the data port received, raw, oldest first.
    std::vector<std::string> requests();

    int dataPort() const { return dataPort_; }
    // "127.0.0.1:<data port>"
    std::string authority() const;
    // "http://127.0.0.1:<data port>" + path (https with TLS)
    std::string url(const std::string& path) const;

private:
    std::string control(const char* method, const std::string& path,
                        const std::string& jsonBody = {});

    pid_t pid_ = -1;
    int dataPort_ = 0;
    int controlPort_ = 0;
    bool tls_ = false;
};

}  // namespace testsupport
