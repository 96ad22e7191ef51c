#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace views {

class TextView;

// A text box's lines as it displays them: every piece a long line is wrapped
// into counts as a line of its own. The count leaves out a last line that is
// empty, so an empty box counts 0.
int displayedLineCount(TextView* box);

// Line `index` (0-based) as displayed, as 8-bit text without a line break.
std::string displayedLine(TextView* box, int index);

// Visits the displayed lines from the last counted one back towards the
// first, until `visit` returns false. Only the lines visited are laid out,
// so the cost follows how far the walk goes, not the size of the text.
void visitDisplayedLinesFromEnd(TextView* box,
                                const std::function<bool(const std::string& line)>& visit);

// Replaces the box's text; CR LF, a lone CR and a lone LF all end a line.
void setBoxText(TextView* box, std::string text);

// Texts from this size on are prepared by setBoxTextInBackground on a
// thread of their own.
constexpr std::size_t kBackgroundFrom = 256 * 1024;

// Turns what a box is given into the text it shows; may run on any thread.
using TextPreparation = std::function<std::string(std::string given)>;

// As setBoxText, but a text of kBackgroundFrom bytes or more is prepared on
// a thread of its own (`prepare`, when given, then its line breaks and the
// index of its lines, in one pass), and the box then takes it in one step,
// without copying it. `shown` runs on the box's thread once the box holds
// the text: at once for a shorter text. Giving the box another text before
// then drops this one, and its `shown` never runs. A long last line is
// then laid out ahead (see layOutLastLineAhead).
void setBoxTextInBackground(TextView* box, std::string text, std::function<void()> shown,
                            TextPreparation prepare = nullptr);

// Texts given to setBoxTextInBackground whose preparation has not yet come
// back to the box's thread (whether it was then put in or dropped).
int backgroundTextsUnfinished();

// Puts the lines of `text` above the box's text.
void insertBoxTextAtTop(TextView* box, const std::string& text);

// Lines of a box counted back from its end: the `count` lines before its
// last `skipped` ones.
struct LinesFromEnd {
    int count = 0;
    int skipped = 0;
};

// Puts runs of the lines of `from` above the text of `to`, each in its turn,
// so that the last run given ends on top; each row `from` wraps them into
// shows as a line of its own (see TextView::insertAtTop). The cost follows
// the number of lines and runs, not their bytes: a large run shares the
// bytes `from` holds, and small runs that come together go in as one text.
// Runs put in earlier that share a text `from` no longer holds are copied
// out first, so each replaced text is freed and each block copied once.
void putLastLinesOnTop(TextView* from, const std::vector<LinesFromEnd>& runs, TextView* to);

}  // namespace views
