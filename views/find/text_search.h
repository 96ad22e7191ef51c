#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

#include "views/text_view/line_text.h"
#include "views/text_view/selection.h"

namespace views {

// A stretch of the text that matches, in its line as the text view shows it.
using TextMatch = LineSpan;

struct SearchQuery {
    QString needle;
    // Without it, letters match whatever their case (simple Unicode case
    // folding: ASCII, Latin, Greek, Cyrillic and the rest alike).
    bool matchCase = false;
};

// Every place `query` matches in the text made of `parts` (top to bottom,
// each of whole lines), in order; a match may begin inside another. Bytes
// that are not UTF-8 count as U+FFFD, as the view shows them. Made for any
// thread and for texts of many megabytes: the bytes are searched as held,
// never converted whole. Nothing once `cancelled` is set, looked at every
// megabyte or so.
std::optional<std::vector<TextMatch>> findMatches(const std::vector<LineText>& parts, const SearchQuery& query,
                                                  const std::atomic<bool>& cancelled);

// The match to go to from a place in the text: forward, the first that
// begins at `from` or after it; backward, the last that begins before it;
// past either end it goes round to the other. -1 when there are none.
int matchFrom(const std::vector<TextMatch>& matches, TextPoint from, bool forward);

}  // namespace views
