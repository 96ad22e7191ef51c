#pragma once

#include <stdexcept>
#include <string>

namespace util {

// An error raised inside a handler. It travels up to the application's
// error box, which shows its message; nothing in between catches it.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace util
