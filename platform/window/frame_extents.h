#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace platform {

// The frame the window manager puts around `window`, as it states it.
// A window it has not framed yet is asked for it (an unmapped one too), and
// the answer is awaited for at most `waitMs`. Empty where the window
// manager does not tell; the toolkit's own figure is then all there is.
std::optional<QMargins> windowManagerFrame(QWidget* window, int waitMs);

}  // namespace platform
