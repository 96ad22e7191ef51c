#pragma once

#include <concepts>
#include <exception>
#include <utility>

namespace util {

// Handlers run inside the window system's frames, which are built without
// exception support: an error must never unwind through them. Every handler
// the program connects passes through guarded() (or runs its body through
// runGuarded()), which stops the error at the handler's boundary and hands
// it to the one reporter the application installs: its error box.

using HandlerErrorReporter = void (*)(std::exception_ptr);

// Installs the reporter; returns the one it replaces. Without one, the
// message goes to the standard error stream.
HandlerErrorReporter setHandlerErrorReporter(HandlerErrorReporter reporter) noexcept;

// Hands an error caught at a handler's boundary to the reporter. A reporter
// that throws itself is stopped here as well.
void reportHandlerError(std::exception_ptr error) noexcept;

template <typename Body>
void runGuarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        reportHandlerError(std::current_exception());
    }
}

// Wraps a handler so that any error it raises is reported, not thrown on.
template <typename Handler>
auto guarded(Handler handler) {
    // Constrained, so that a signal's extra arguments are left off the way
    // they are for a plain handler.
    return [handler = std::move(handler)]<typename... Args>(Args&&... args) noexcept
        requires std::invocable<const Handler&, Args...>
    {
        runGuarded([&] { handler(std::forward<Args>(args)...); });
    };
}

}  // namespace util
