#include "app/source_status_text.h"

#include <cstdio>
#include <ctime>

namespace app {

std::string clockTime(notify::SourceState::Time time, bool withSeconds) {
    const std::time_t t = notify::SourceState::Clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[16];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    }
    return text;
}

std::string failureReason(const platform::FetchFailure& failure) {
    using platform::FailureKind;
    switch (failure.kind) {
        case FailureKind::NoAddress: return "the address cannot be asked";
        case FailureKind::NotFound: return "server name not found";
        case FailureKind::Refused: return "connection refused";
        case FailureKind::NoAnswer: return "no answer within the time limit";
        case FailureKind::CutShort: return "answer cut short";
        case FailureKind::HttpStatus: {
            std::string text = "HTTP " + std::to_string(failure.httpStatus);
            if (!failure.detail.empty()) text += " " + failure.detail;
            return text;
        }
        case FailureKind::TlsRefused: return "secure connection refused";
        case FailureKind::BadRedirect: return "bad redirect";
        case FailureKind::EmptyBody: return "empty answer";
        case FailureKind::NotHttp: return "not an HTTP answer";
        case FailureKind::Other: break;
    }
    return "fetch error";
}

namespace {

std::string failingLine(const notify::SourceState& state) {
    const int tries = state.failures();
    return "No answer from the data source since " + clockTime(state.quietSince(), false) + " (" +
           failureReason(state.lastFailure()) + ", " + std::to_string(tries) +
           (tries == 1 ? " try)" : " tries)");
}

std::string sourceLine(const notify::SourceState& state) {
    using Health = notify::SourceState::Health;
    switch (state.health()) {
        case Health::NotPolling:
            return state.notPolling() == notify::SourceState::NotPolling::NoSource
                       ? "Not polling: no data source set"
                       : "Not polling: the refresh rate gives no ticks";
        case Health::Failing: return failingLine(state);
        case Health::Answering: return "Last answer " + clockTime(*state.lastAnswer(), true);
        case Health::Waiting: break;
    }
    return "Waiting for the first answer";
}

}  // namespace

std::string trayToolTip(const notify::SourceState& state) {
    std::string text = sourceLine(state);
    if (const auto unseen = state.unseenMessage())
        text += "\nNew message at " + clockTime(*unseen, true) + ", not yet seen";
    return text;
}

std::string sourceDownNotice(const notify::SourceState& state) {
    return failingLine(state);
}

std::string sourceBackNotice(const notify::SourceState& state) {
    const auto answer = state.lastAnswer();
    return "The data source answers again" +
           (answer ? " (last answer " + clockTime(*answer, true) + ")" : std::string());
}

}  // namespace app
