#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace testsupport {

struct ChildOutcome {
    bool exited = false;  // false: ended by a signal
    int code = -1;        // exit code: 0 when the body ran to its end
    std::string report;   // what the body returned
};

// Runs `body` in a child process whose files may not grow beyond `limitBytes`
// (SIGXFSZ ignored, so an oversized write fails with EFBIG instead of killing
// it), and hands back what the body returned. The limit never touches the
// test runner itself. Exit code 3: the limit could not be set.
inline ChildOutcome runWithFileSizeLimit(std::size_t limitBytes,
                                         const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        const std::string report = body();
        const bool sent =
            ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        outcome.report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

}  // namespace testsupport
