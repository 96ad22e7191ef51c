#pragma once

class QPlainTextEdit;

namespace util {

// Brings the end of the box's text into view, from any position, without
// moving the caret or changing the selection or the text.
void scrollToEnd(QPlainTextEdit* box);

}  // namespace util
