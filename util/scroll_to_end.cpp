#include "util/scroll_to_end.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace util {

void scrollToEnd(QPlainTextEdit* box) {
    // The box keeps its scroll range in lines and stops at the last one, so
    // one step to the maximum does what a line-down request per line would.
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace util
