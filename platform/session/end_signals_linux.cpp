#include "platform/session/end_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "util/handler_guard.h"

namespace platform {
namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int) {
    // write may change errno, which the interrupted code could still need.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(pipeFds[1], &byte, 1);
    errno = saved;
}

// The signals this process takes. A hang-up or an interrupt that was ignored
// when the program started (nohup, a background job) stays ignored: whoever
// started it asked for that. The session's end, SIGTERM, is always taken.
bool taken[NSIG] = {};

void takeSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before {};
        sigaction(sig, nullptr, &before);
        if (sig != SIGTERM && before.sa_handler == SIG_IGN) continue;
        taken[sig] = sigaction(sig, &sa, nullptr) == 0;
    }
}

void releaseSignals() {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        if (taken[sig]) std::signal(sig, SIG_DFL);
        taken[sig] = false;
    }
}

}  // namespace

void EndSignals::catchEarly() {
    if (pipeFds[0] >= 0) return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0) return;
    takeSignals();
}

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    catchEarly();
    if (pipeFds[0] < 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, util::guarded([this] { drain(); }));
}

EndSignals::~EndSignals() {
    releaseSignals();
}

void EndSignals::drain() {
    char buf[64];
    // The socket does not block, so the loop stops once empty; several waiting bytes give one
    // endRequested.
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    emit endRequested();
}

}  // namespace platform
