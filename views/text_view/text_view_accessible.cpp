/*
 * Answers a screen reader's questions about a TextView through Qt's accessible text interface, and
 * sends it events when the caret or the text changes. Offsets into the whole text come in, the
 * view turns them into points of line and column, and results go back out as offsets. Nothing is
 * stored here, so an answer shows the view as it is at the moment of the call. textAtOffset does
 * the main work, and its before and after variants call it twice. Qt can find the class only once
 * the factory is installed.
 */
#include "views/text_view/text_view_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "views/text_view/text_view.h"

namespace views {
namespace {

// Text changes are told with their text up to this many characters; a
// screen reader asks for more when it wants it, and a message bus carries
// no texts of many megabytes.
constexpr qsizetype kAnnouncedCharacters = 1024 * 1024;

// Characters looked at on each side of an offset for the character, word
// or sentence there: a line of megabytes is never searched whole.
constexpr int kBoundaryReach = 4096;

QAccessibleInterface* textViewFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<TextView*>(object)) return new TextViewAccessible(view);
    return nullptr;
}

// The item of `type` around `position` in `text`: [first, second).
std::pair<int, int> itemAround(QStringView text, int position, QTextBoundaryFinder::BoundaryType type) {
    // The finder reads the caller's characters in place, so positions are relative to `text`,
    // which must stay alive meanwhile.
    QTextBoundaryFinder finder(type, text.data(), text.size());
    finder.setPosition(position);
    // A position already on a boundary starts its own item; stepping back would give the item
    // before. For words in "ab cd", position 1 gives [0, 2) and position 2 gives the space, [2,
    // 3).
    const qsizetype start = finder.isAtBoundary() ? position : finder.toPreviousBoundary();
    finder.setPosition(position);
    const qsizetype end = finder.toNextBoundary();
    // The finder returns -1 when no boundary is left on that side, so the item then reaches the
    // edge of the text.
    return {static_cast<int>(std::max<qsizetype>(0, start)),
            static_cast<int>(end < 0 ? text.size() : end)};
}

}  // namespace

void installTextViewAccessibility() {
    // The static's initializer runs once, so later calls don't register the factory again.
    static const bool installed = (QAccessible::installFactory(textViewFactory), true);
    Q_UNUSED(installed);
}

TextViewAccessible::TextViewAccessible(TextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

TextView* TextViewAccessible::view() const {
    return static_cast<TextView*>(widget());
}

QAccessible::State TextViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* TextViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters because the result is a void pointer: with two base classes, a plain `this`
    // would not point at the text interface part.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Both offsets are already zero here, so an unknown index or no selection reports 0 to 0.
    if (selectionIndex != 0 || !view()->hasSelection()) return;
    const TextView::Point anchor = view()->anchor();
    const TextView::Point caret = view()->caret();
    // A selection made backwards has its caret before its anchor, but callers expect start before
    // end. minmax returns references, which is why both points are named locals.
    const auto [from, to] = std::minmax(anchor, caret);
    *startOffset = static_cast<int>(view()->offsetOf(from));
    *endOffset = static_cast<int>(view()->offsetOf(to));
}

int TextViewAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset) {
    // The view has a single selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex) {
    // Selecting from the caret to the caret empties the selection and leaves the caret where it
    // is.
    if (selectionIndex == 0) view()->select(view()->caret(), view()->caret());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) view()->select(view()->pointOf(startOffset), view()->pointOf(endOffset));
}

int TextViewAccessible::cursorPosition() const {
    return static_cast<int>(view()->offsetOf(view()->caret()));
}

void TextViewAccessible::setCursorPosition(int position) {
    const TextView::Point at = view()->pointOf(position);
    view()->select(at, at);
}

QString TextViewAccessible::text(int startOffset, int endOffset) const {
    if (endOffset < 0) endOffset = characterCount();  // -1: to the end
    // Covers empty and reversed ranges, and an offset at or past the end when the rest of the text
    // is asked for.
    if (endOffset <= startOffset) return {};
    return view()->textBetween(view()->pointOf(startOffset), view()->pointOf(endOffset));
}

int TextViewAccessible::characterCount() const {
    // The interface counts in int while the view counts in qsizetype; a longer text is capped
    // instead of wrapping to a negative count.
    return static_cast<int>(std::min<qsizetype>(view()->offsets().characterCount(), INT_MAX));
}

// The item is found in columns of its line, then moved by the line's start. By word in "ab
// cd\nef", offset 4 gives 3 to 5, offset 5 gives the line break, 5 to 6, and offset 7 is column 1
// of the line starting at 6, giving 6 to 8.
QString TextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
    const int count = characterCount();
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    }
    // An offset equal to the count is allowed, since the caret can stand after the last character.
    offset = std::clamp(offset, 0, count);
    const TextView::Point at = view()->pointOf(offset);
    const int lineStart = static_cast<int>(view()->offsets().lineStart(at.line));
    const QString line = view()->lineText(at.line);
    // A paragraph and the last row of a line take the line break with them.
    const int lineBreak = at.line + 1 < view()->lineCount() ? 1 : 0;
    std::pair<int, int> item;
    switch (boundaryType) {
    case QAccessible::ParagraphBoundary: item = {0, static_cast<int>(line.size()) + lineBreak}; break;
    case QAccessible::LineBoundary: {
        item = view()->rowBounds(at);
        // Only the row that reaches the line's end takes the break; a wrapped row before it ends
        // where the next begins.
        if (item.second >= line.size()) item.second = static_cast<int>(line.size()) + lineBreak;
        break;
    }
    default: {
        if (at.column >= line.size()) {  // on the line break: it is a character of its own
            // On the last line there is no break, so the item is empty and both offsets are the
            // end of the text.
            item = {at.column, at.column + lineBreak};
            break;
        }
        const auto type = boundaryType == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                      : QTextBoundaryFinder::Sentence;
        // At column 5000 of a line of 20000, the stretch is 904 to 9096 and the finder is asked at
        // 4096; adding `from` turns its answer back into columns. An item longer than the reach is
        // cut at the stretch's edge.
        const int from = std::max(0, at.column - kBoundaryReach);
        const int to = std::min(static_cast<int>(line.size()), at.column + kBoundaryReach);
        const auto [start, end] = itemAround(QStringView(line).mid(from, to - from), at.column - from, type);
        item = {from + start, from + end};
        break;
    }
    }
    *startOffset = lineStart + item.first;
    *endOffset = lineStart + item.second;
    return text(*startOffset, *endOffset);
}

QString TextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    // Items meet without gaps, so the character before this item's start lies in the previous one.
    // Spaces count: by word in "ab cd", offset 4 yields the space at 2.
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    // Without this check, a reader stepping forward would be given the last item again instead of
    // an empty end.
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QRect TextViewAccessible::characterRect(int offset) const {
    const QRect inView = view()->characterRect(view()->pointOf(offset));
    if (inView.isEmpty()) return {};
    // The view answers in viewport coordinates, but accessibility clients expect screen
    // coordinates.
    return inView.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint inView = view()->viewport()->mapFromGlobal(point);
    // Points outside the viewport get -1, not the nearest character.
    if (!view()->viewport()->rect().contains(inView)) return -1;
    return static_cast<int>(view()->offsetOf(view()->pointAt(inView)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int) {
    // Only the start is brought into view; the end index is ignored.
    view()->showPoint(view()->pointOf(startIndex));
}

QString TextViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One run: the text has no formatting of its own.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// --- what the view tells screen readers ------------------------------------

void TextView::announceCaret() {
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent moved(this, static_cast<int>(offsetOf(selection_.caret())));
    QAccessible::updateAccessibility(&moved);
    // Sent even when nothing is selected, so that a reader also learns of a selection that went
    // away.
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(offsetOf(selection_.start())),
                                           static_cast<int>(offsetOf(selection_.end())));
    QAccessible::updateAccessibility(&selected);
}

void TextView::announceInserted(qsizetype offset, const QString& text) {
    // A longer text is not announced at all; a shortened one would misstate how much was inserted.
    if (text.size() > kAnnouncedCharacters) return;
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(offset), text);
    QAccessible::updateAccessibility(&inserted);
}

void TextView::announceReplaced(qsizetype charactersBefore) {
    // The view must already hold the new text here, while the caller has to count the old text
    // before changing it. Both sizes are checked before toPlainText, so a huge text is never
    // converted for this.
    const qsizetype after = offsets().characterCount();
    if (charactersBefore > kAnnouncedCharacters || after > kAnnouncedCharacters) return;
    // The text that went is told by its length, as its characters are gone.
    QAccessibleTextUpdateEvent replaced(this, 0, QString(charactersBefore, QLatin1Char(' ')), toPlainText());
    QAccessible::updateAccessibility(&replaced);
}

}  // namespace views
