/*
 * Plain rectangle arithmetic: each candidate spot is clamped to the screen along one axis only, so
 * a side without room fails the containment test and the next is tried.
 */
#include "app/error_box_place.h"

#include <algorithm>

namespace app {
namespace {

// Room between the two windows, so that neither frame's shadow meets the other.
constexpr int kGap = 8;

// When low exceeds high, as for a box larger than the screen, low wins and the left or top edge
// stays visible.
int clampInto(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

QPoint errorBoxPlace(const QRect& screen, const QRect& keepClear, const QRect& box) {
    if (!box.intersects(keepClear)) return box.topLeft();
    const int w = box.width();
    const int h = box.height();
    const int besideX = clampInto(keepClear.center().x() - w / 2, screen.left(), screen.right() + 1 - w);
    const int besideY = clampInto(keepClear.center().y() - h / 2, screen.top(), screen.bottom() + 1 - h);
    // QRect's bottom() is its last row, hence the + 1: rows 0 to 199 put the box at 208.
    const QPoint sides[] = {
        {besideX, keepClear.bottom() + 1 + kGap},
        {besideX, keepClear.top() - kGap - h},
        {keepClear.right() + 1 + kGap, besideY},
        {keepClear.left() - kGap - w, besideY},
    };
    for (const QPoint& at : sides) {
        const QRect there(at, box.size());
        if (screen.contains(there) && !there.intersects(keepClear)) return at;
    }
    // Staying on the screen comes first here, so the box may overlap keepClear.
    return {besideX, std::max(screen.top(), std::min(sides[0].y(), screen.bottom() + 1 - h))};
}

}  // namespace app
