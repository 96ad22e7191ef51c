// The text view's caret: the keys that move it and extend the selection, as
// a read-only text box that is selectable by keyboard takes them.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "views/text_view/text_view.h"

namespace views {
namespace {

// Characters looked at on each side of the caret to find the next character
// or word: a line of megabytes is never searched whole.
constexpr int kSearchReach = 256;

// The caret blinks this long after the last key, click or focus change,
// then stays shown, as the desktop's own text boxes do: a window left open
// costs nothing while nobody uses it.
constexpr int kBlinkingMs = 10000;

}  // namespace

bool TextView::moveCaretFor(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool rightToLeft = rowsOf(selection_.caret().line, 1)->direction == Qt::RightToLeft;
    const auto rowsAway = [this](int rows) {
        const qreal x = wantedX_ ? *wantedX_ : xOf(selection_.caret());
        const Point to = pointInRow(rows_.moved(rowHolding(selection_.caret()), rows), x);
        wantedX_ = x;
        return to;
    };
    Point to = selection_.caret();
    bool upOrDown = false;
    switch (event->key()) {
    case Qt::Key_Left: to = nextPlace(selection_.caret(), rightToLeft ? 1 : -1, control); break;
    case Qt::Key_Right: to = nextPlace(selection_.caret(), rightToLeft ? -1 : 1, control); break;
    case Qt::Key_Up: to = rowsAway(-1), upOrDown = true; break;
    case Qt::Key_Down: to = rowsAway(1), upOrDown = true; break;
    case Qt::Key_PageUp:
        scrollByRows(-rowsPerPage());
        to = rowsAway(-rowsPerPage()), upOrDown = true;
        break;
    case Qt::Key_PageDown:
        scrollByRows(rowsPerPage());
        to = rowsAway(rowsPerPage()), upOrDown = true;
        break;
    case Qt::Key_Home: to = control ? Point{} : Point{selection_.caret().line, rowBounds(selection_.caret()).first}; break;
    case Qt::Key_End:
        if (control) {
            to = endOfText();
        } else {
            // The end of a wrapped row is the break, which shows at the
            // next row's start: the caret stops before it.
            const auto [start, end] = rowBounds(selection_.caret());
            const bool lastRow = end >= static_cast<int>(shownLineText(selection_.caret().line).size());
            to = Point{selection_.caret().line, lastRow ? end : std::max(start, end - 1)};
        }
        break;
    default: return false;
    }
    if (!upOrDown) wantedX_.reset();
    moveCaretTo(to, extend);
    return true;
}

TextView::Point TextView::nextPlace(Point from, int direction, bool byWord) {
    const QString& line = shownLineText(from.line);
    const int length = static_cast<int>(line.size());
    if (direction > 0 && from.column >= length) {
        return from.line + 1 < lineCount() ? Point{from.line + 1, 0} : from;
    }
    if (direction < 0 && from.column <= 0) {
        return from.line > 0 ? Point{from.line - 1, static_cast<int>(shownLineText(from.line - 1).size())} : from;
    }
    const int reach = byWord ? 4 * kSearchReach : kSearchReach;
    const int begin = direction > 0 ? from.column : std::max(0, from.column - reach);
    const int end = direction > 0 ? std::min(length, from.column + reach) : from.column;
    QTextBoundaryFinder finder(byWord ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme,
                               line.constData() + begin, end - begin);
    finder.setPosition(from.column - begin);
    while (true) {
        const qsizetype at = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // Past the stretch looked at: its edge will do.
        if (at < 0) return Point{from.line, direction > 0 ? end : begin};
        // A word move stops where a word begins, as the toolkit's does.
        if (!byWord || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || at == 0 ||
            at == end - begin) {
            return Point{from.line, begin + static_cast<int>(at)};
        }
    }
}

void TextView::moveCaretTo(Point point, bool extend) {
    selection_.moveCaret(point, extend);
    showPoint(selection_.caret());
    restartCaretBlink();
    viewport()->update();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (extend && hasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
    announceCaret();
}

void TextView::restartCaretBlink() {
    if (caretBlinkTimer_) killTimer(caretBlinkTimer_);
    caretBlinkTimer_ = 0;
    caretShown_ = hasFocus();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretShown_ && flashTime > 0) {
        caretBlinkTimer_ = startTimer(flashTime / 2);
        blinksLeft_ = std::max(2, 2 * kBlinkingMs / flashTime);
    }
}

void TextView::blinkCaret() {
    caretShown_ = !caretShown_;
    if (--blinksLeft_ <= 0 && caretShown_) {
        killTimer(caretBlinkTimer_);
        caretBlinkTimer_ = 0;
    }
    // Only the caret's row is painted again, and only if it is in view.
    if (caretRowStillRight()) {
        if (caretRow_->layout) viewport()->update(caretRow_->caretArea);
    } else {
        viewport()->update();
    }
}

}  // namespace views
