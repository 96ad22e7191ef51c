/*
 * Leaves the alert unspoken on Linux, whatever the window or text.
 */
#include "platform/accessibility/announce.h"

namespace platform {

void announce(QWidget*, const std::string&) {}

}  // namespace platform
