#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace util {

// A text box's lines as it displays them: every piece a long line is wrapped
// into counts as a line of its own. The count leaves out a last line that is
// empty, so an empty box counts 0.
int displayedLineCount(QPlainTextEdit* box);

// Line `index` (0-based) as displayed, as 8-bit text without a line break.
std::string displayedLine(QPlainTextEdit* box, int index);

// Visits the displayed lines from the last counted one back towards the
// first, until `visit` returns false. Only the blocks visited are laid out,
// so the cost follows how far the walk goes, not the size of the text.
void visitDisplayedLinesFromEnd(QPlainTextEdit* box,
                                const std::function<bool(const std::string& line)>& visit);

// Replaces the box's text; CR LF, a lone CR and a lone LF all end a line.
// The box keeps a copy of the text it was last given here and takes only
// what changed (an appended block, an edited one), so the box's text must
// change through this alone.
// A text with a run of many kilobytes that has no chance to break (which
// the text layout handles in time growing with the square of the run)
// makes the box wrap anywhere instead of at word boundaries.
void setBoxText(QPlainTextEdit* box, std::string text);

// Texts from this size on are prepared by setBoxTextInBackground on a
// thread of their own.
constexpr std::size_t kBackgroundFrom = 256 * 1024;

// As setBoxText, but a text of kBackgroundFrom bytes or more is prepared on
// a thread of its own (line breaks, the comparison with the last text, and
// for a change of over a megabyte a whole new document, swapped in), and
// the box then takes it in one step. `shown` runs on the
// box's thread once the box holds the text: at once for a shorter text.
// Giving the box another text before then drops this one, and its `shown`
// never runs.
void setBoxTextInBackground(QPlainTextEdit* box, std::string text, std::function<void()> shown);

// Texts given to setBoxTextInBackground whose preparation has not yet come
// back to the box's thread (whether it was then put in or dropped).
int backgroundTextsUnfinished();

// Puts `text` above the box's text, for a box whose text only ever grows;
// the same wrapping rule applies.
void insertBoxTextAtTop(QPlainTextEdit* box, const std::string& text);

}  // namespace util
