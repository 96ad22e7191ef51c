/*
 * Judges the last byte as unsigned, so UTF-8 endings gain a stop.
 */
#include "app/error_text.h"

namespace app {

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

}  // namespace app
