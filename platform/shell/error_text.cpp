/*
 * Ends a message with a full stop when its last byte sorts above '.', so "Disk full" gains one
 * while "Done." stays as it is; the cast makes UTF-8 bytes from 0x80 up count as above.
 */
#include "platform/shell/error_text.h"

namespace platform {

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

}  // namespace platform
