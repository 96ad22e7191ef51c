#pragma once

#include <cstddef>

namespace views {

class TextView;

// Lines from this size on are laid out ahead.
constexpr std::size_t kLaidOutAheadFrom = 256 * 1024;

// Lays out the last line of `box`'s text on a thread of its own when it is
// long (kLaidOutAheadFrom bytes or more), and hands its rows to the box:
// scrolling to the end then needs no layout of megabytes on the box's
// thread. A later request drops one still running.
void layOutLastLineAhead(TextView* box);

// Requests whose rows have not yet come back to the box's thread.
int rowsAheadUnfinished();

}  // namespace views
