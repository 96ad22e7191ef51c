#pragma once

#include <QPoint>
#include <QRect>

namespace app {

// Where the error box (its outer rectangle now: `box`) goes on `screen` so
// that it leaves `keepClear` uncovered, the main window with the newest
// block: where it is when it covers none of it; otherwise next to it, below,
// above, right or left, the first side with room for the whole box, lined up
// with its middle; with no such room, below it as far down as the screen goes.
QPoint errorBoxPlace(const QRect& screen, const QRect& keepClear, const QRect& box);

}  // namespace app
