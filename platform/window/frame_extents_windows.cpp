#include "platform/window/frame_extents.h"

namespace platform {

// The toolkit computes a window's frame from its styles before it is shown,
// so its own figure is right from the start.
std::optional<QMargins> windowManagerFrame(QWidget*, int) {
    return std::nullopt;
}

}  // namespace platform
