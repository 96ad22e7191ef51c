// The text view's keys and mouse: copying, the caret's keys, selecting by
// pointer, the wheel and the text's menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "views/text_view/text_view.h"

namespace views {

void TextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The context menu's other key, as the toolkit's text boxes take it.
        const QRect at = characterRect(selection_.caret());
        // With no visible caret rectangle to hang the menu on, it opens in the middle of the
        // viewport.
        const QPoint position = at.isEmpty() ? viewport()->rect().center() : at.bottomLeft();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, position, viewport()->mapToGlobal(position));
        contextMenuEvent(&menu);
    } else if (!moveCaretFor(event)) {
        // A key not used here is left to the parent widget, which an accepted event would never
        // reach.
        event->ignore();
        return;
    }
    event->accept();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The same call serves gaining and losing focus: it reads hasFocus(), so here it shows the
    // caret and starts the blinking, and on focus out it hides the caret and stops the timer.
    restartCaretBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    restartCaretBlink();
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event) {
    // The base class may run timers of its own, so other ids are handed on.
    if (event->timerId() != caretBlinkTimer_) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    blinkCaret();
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Point at = pointAt(event->position().toPoint());
    selection_.moveCaret(at, event->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
    // Up and Down aim for a remembered horizontal position; kept after a click, it would pull the
    // next such move back to the old place.
    wantedX_.reset();
    restartCaretBlink();
    viewport()->update();
    announceCaret();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    // Only a left press sets `selecting_`, and a double click clears it, so moving on after one
    // leaves the chosen word as it is.
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // Dragging past an edge scrolls the text under the pointer.
    if (at.y() < 0) scrollByRows(-1);
    if (at.y() >= viewport()->height()) scrollByRows(1);
    // Clamping picks the row at the edge just scrolled to: in a viewport 400 high, a pointer at
    // 430 scrolls one row and selects to y 399. Screen readers are told on release, not at each
    // move.
    selection_.moveCaret(pointAt(QPoint(at.x(), std::clamp(at.y(), 0, viewport()->height() - 1))), true);
    restartCaretBlink();
    viewport()->update();
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_) return;
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms, such as X11, have a selection clipboard. Filling it on release avoids
    // fetching the selected text at every move.
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
    announceCaret();
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer: the run of characters other than spaces.
    const Point at = pointAt(event->position().toPoint());
    const QString& line = shownLineText(at.line);
    // The column can be the line's length, so characters are tested before `start` and at `end`.
    // In "see foo.bar now", column 6 selects 4 to 11; between two spaces the selection is empty.
    int start = std::min(at.column, static_cast<int>(line.size()));
    int end = start;
    while (start > 0 && !line.at(start - 1).isSpace()) --start;
    while (end < line.size() && !line.at(end).isSpace()) ++end;
    selection_.select(Point{at.line, start}, Point{at.line, end});
    selecting_ = false;
    viewport()->update();
    announceCaret();
}

void TextView::wheelEvent(QWheelEvent* event) {
    // Fine wheels and touchpads send parts of a step, which add up here. With 120 to a step, three
    // deltas of 50 make 150: one notch, and 30 kept for later.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // A positive delta means turning away from the user, which moves towards the start of the
    // text, hence the minus.
    if (notches != 0) scrollByRows(-notches * QApplication::wheelScrollLines());
    event->accept();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setAccessibleName(tr("Text actions"));
    QAction* copying = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    // Find is offered only if something is connected to the signal; otherwise the entry would do
    // nothing.
    if (isSignalConnected(QMetaMethod::fromSignal(&TextView::findRequested))) {
        menu.addSeparator();
        QAction* find = menu.addAction(tr("&Find..."), this, [this] { emit findRequested(); });
        find->setShortcut(QKeySequence::Find);
    }
    // exec returns only once the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

}  // namespace views
