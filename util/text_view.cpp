/*
 * Shows a large read-only text by laying out just the lines it needs, and handles its scrolling,
 * selection and copying. The text is a list of parts, and a line number is turned into a part and
 * a line within it. Each line is broken into pieces, the rows on screen, whose starts are worked
 * out on demand and kept for the current width, font and wrap mode. A row is a line and a piece, a
 * point a line and a column. Painting, scrolling and hit testing all walk from the top row through
 * the same kept pieces, so whatever alters text, font or wrapping must drop them and go through
 * textChanged().
 */
#include "util/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

namespace util {
namespace {

// The space around the text, as a plain text box leaves it.
constexpr int kMargin = 4;

// Lines laid out are kept up to this many; past it the keeping starts over.
constexpr std::size_t kLinesKept = 512;

// Texts put on top are joined into one part up to this size: a part of its
// own for each small block would cost more than the block's bytes.
constexpr std::size_t kJoinedPartSize = 64 * 1024;

// Long lines are laid out in stretches of this many 16-bit characters.
constexpr int kStretch = 16 * 1024;

// Painting, hit testing and the page size must all use this one height, or clicks would land on
// other rows than those drawn.
qreal lineHeightOf(const QFont& font, QPaintDevice* device) {
    return QFontMetricsF(font, device).height();
}

}  // namespace

// The vertical scroll bar is always on so that the wrapping width does not depend on whether the
// text overflows. The closing textChanged() gives firstLines_ its leading 0, which lineCount() and
// partOf() rely on even for an empty box.
TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    textChanged();
}

TextView::~TextView() = default;

// The top row is not reset: textChanged() only pulls it back into the new text, so the view stays
// at the same line number where there is one.
void TextView::setText(LineText text) {
    parts_.clear();
    if (!text.empty()) parts_.push_back(std::move(text));
    // The parts gone may leave their addresses to new ones: forget their pieces.
    pieces_.clear();
    // Lines and columns of the old text mean nothing in the new one, so the selection and any drag
    // under way end here.
    anchor_ = caret_ = Point{};
    selecting_ = false;
    textChanged();
}

// Keeps the rule that every part but the last ends with a line break: a text without one is always
// joined to the part below, whatever its size. Line counts of the parts can therefore simply be
// added up.
void TextView::insertAtTop(LineText text) {
    if (text.empty()) return;
    int added = text.lineCount();
    const bool runsOn = !text.endsWithLineBreak();
    if (!parts_.empty() &&
        (runsOn || text.bytes().size() + parts_.front().bytes().size() <= kJoinedPartSize)) {
        // The two make one part; a last line without a break runs on into
        // the present first line.
        std::string joined;
        joined.reserve(text.bytes().size() + parts_.front().bytes().size());
        joined.append(text.bytes()).append(parts_.front().bytes());
        parts_.front() = LineText::fromText(std::move(joined));
        // The part replaced may leave its address to a new one: forget its pieces.
        pieces_.clear();
        if (runsOn) {
            // The text's last line merges with the present first one: "x\ny" put above "z" gives
            // "x\nyz", one line more and not two. Columns in the merged line have shifted, so the
            // selection is dropped.
            added -= 1;
            anchor_ = caret_ = Point{};
        }
    } else {
        parts_.insert(parts_.begin(), std::move(text));
    }
    // Whole lines were put above, so the selection keeps its columns and moves down with its text.
    if (hasSelection()) {
        anchor_.line += added;
        caret_.line += added;
    }
    textChanged();
}

// Must run after every change to the parts, the font or the wrap mode. The order matters:
// firstLines_ feeds lineCount(), and the top line must exist before its pieces are asked for.
void TextView::textChanged() {
    // firstLines_ holds each part's first line number and then the total: parts of 3 and 2 lines
    // give 0, 3, 5.
    firstLines_.assign(1, 0);
    for (const LineText& part : parts_) firstLines_.push_back(firstLines_.back() + part.lineCount());
    lastTop_.reset();
    top_.line = std::min(top_.line, lineCount() - 1);
    // A hidden box may not have its final width yet, so laying out lines now could be wasted.
    // showEvent() fits the top row and the scroll bar later.
    if (isVisible()) {
        top_.piece = std::min(top_.piece, piecesOf(top_.line) - 1);
        top_ = std::min(top_, lastTop());
        updateScrollBar();
    } else {
        top_.piece = 0;  // laid out again once shown
    }
    viewport()->update();
}

// The wrap mode is not part of the key under which pieces are kept, so a new mode has to drop them
// all.
void TextView::setWordWrapMode(QTextOption::WrapMode mode) {
    if (mode == wrapMode_) return;
    wrapMode_ = mode;
    pieces_.clear();
    textChanged();
}

// At least 1 even without text, which lets callers use lineCount() - 1 as a valid line.
int TextView::lineCount() const {
    // After a last line break the view shows an empty line, as it does when empty.
    const bool emptyLast = parts_.empty() || parts_.back().endsWithLineBreak();
    return firstLines_.back() + (emptyLast ? 1 : 0);
}

TextView::PartAt TextView::partOf(int index) const {
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), index);
    const auto part = static_cast<std::size_t>(after - firstLines_.begin()) - 1;
    if (part >= parts_.size()) return {nullptr, 0};  // the empty last line
    return {&parts_[part], index - firstLines_[part]};
}

// Columns throughout the view index this string, so they count 16-bit characters and not bytes of
// the text.
QString TextView::lineText(int index) const {
    const PartAt at = partOf(index);
    if (!at.part) return {};
    const std::string_view line = at.part->line(at.line);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// A window not yet shown may hold back its layout and resize events. Delivering them now gives
// textWidth() its real value, and clearing the attribute keeps the same event from being sent
// twice.
void TextView::settleWidth() {
    if (QLayout* layout = window()->layout()) layout->activate();
    for (QWidget* w : {static_cast<QWidget*>(this), viewport()}) {
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resize);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}

// Never below 1, so a box narrower than its margins still gets a usable line width and -1 can
// stand for no width in piecesWidth_.
int TextView::textWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin);
}

// Returns where each piece of the line begins, in ascending order, with at least one entry. The
// result is shared, so a caller's copy stays valid when a later call empties pieces_.
std::shared_ptr<const std::vector<int>> TextView::pieceStarts(int index) {
    if (piecesWidth_ != textWidth()) {
        pieces_.clear();
        piecesWidth_ = textWidth();
    }
    const PartAt at = partOf(index);
    // The line number in the key is the one within its part, so text put above in a part of its
    // own does not change it.
    const LineKey key{at.part ? at.part->identity() : nullptr, at.line};
    if (const auto found = pieces_.find(key); found != pieces_.end()) return found->second;

    auto starts = std::make_shared<std::vector<int>>();
    const QString text = lineText(index);
    // A long line is laid out a stretch at a time: the layout of a whole
    // megabyte at once takes more time and much more memory. A stretch's
    // last two pieces may end where they do only because the stretch ends
    // there; the next stretch begins with them again.
    QTextOption option;
    option.setWrapMode(wrapMode_);
    // Where the pieces of the text from `from` on, `length` characters of it, begin.
    const auto layOut = [&](int from, int length) {
        std::vector<int> found;
        QTextLayout layout(text.mid(from, length), font(), viewport());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(piecesWidth_);
            found.push_back(from + line.textStart());
        }
        layout.endLayout();
        return found;
    };
    const auto size = static_cast<int>(text.size());
    for (int from = 0; from < size;) {
        int length = std::min(size - from, kStretch);
        const bool last = from + length == size;
        // A stretch must not end between the two halves of a surrogate pair, so it gives up its
        // last character to the next one.
        if (!last && text.at(from + length - 1).isHighSurrogate()) --length;
        std::vector<int> found = layOut(from, length);
        if (last || found.size() < 3) {  // a stretch that wide pieces fill is laid out whole
            if (!last) found = layOut(from, -1);
            starts->insert(starts->end(), found.begin(), found.end());
            break;
        }
        // For example, with pieces of 100 characters the first stretch of 16384 yields starts 0 to
        // 16300. Those up to 16100 are kept, and the next stretch begins at 16200. Having at least
        // three pieces guarantees that `from` moves forward; with two it would stay where it was
        // and the loop would not end.
        starts->insert(starts->end(), found.begin(), found.end() - 2);
        from = found[found.size() - 2];
    }
    // An empty line still takes up one row.
    if (starts->empty()) starts->push_back(0);
    ++linesLaidOut_;
    // Emptied before the new entry goes in, so the line just laid out is kept.
    if (pieces_.size() >= kLinesKept) pieces_.clear();
    pieces_.emplace(key, starts);
    return starts;
}

// The empty line counted after a final break gives that break back: "a\n" is the lines "a" and "",
// joined again as "a\n".
QString TextView::toPlainText() const {
    QString text;
    const int lines = lineCount();
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += lineText(i);
    }
    return text;
}

// The caret may lie before the anchor after dragging upwards, so the two are put in order first.
// Only the first and last lines are cut at a column; those between are taken whole. Breaks made by
// wrapping are not copied, as this goes by lines and not pieces.
QString TextView::selectedText() const {
    const Point from = std::min(anchor_, caret_);
    const Point to = std::max(anchor_, caret_);
    QString text;
    for (int i = from.line; i <= to.line; ++i) {
        const QString line = lineText(i);
        const int start = i == from.line ? from.column : 0;
        const int end = i == to.line ? to.column : static_cast<int>(line.size());
        text += QStringView(line).mid(start, std::max(0, end - start));
        if (i < to.line) text += QLatin1Char('\n');
    }
    return text;
}

void TextView::selectAll() {
    anchor_ = Point{};
    const int last = lineCount() - 1;
    caret_ = Point{last, static_cast<int>(lineText(last).size())};
    viewport()->update();
}

void TextView::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

// Counts whole rows below the top margin: 100 pixels with rows of 16 give 96 / 16 = 6. It is at
// least 1, so paging still moves in a very low box.
int TextView::rowsPerPage() const {
    const qreal rows = (viewport()->height() - kMargin) / lineHeightOf(font(), viewport());
    return std::max(1, static_cast<int>(std::floor(rows)));
}

// The margin scrolls away with the text: it is there only while the very first row is at the top.
qreal TextView::topMargin() const {
    return top_ == Row{} ? kMargin : 0;
}

// Steps by displayed rows, down for positive `rows` and up for negative, and stops at the first or
// last row. Only the lines passed through are laid out. From piece 1 of a 3-piece line, 3 rows
// down uses 2 to reach the next line's piece 0 and the third to reach its piece 1.
TextView::Row TextView::moved(Row from, int rows) {
    Row row = from;
    // Rewrapping may have left the line with fewer pieces than when the row was noted.
    row.piece = std::min(row.piece, piecesOf(row.line) - 1);
    if (rows > 0) {
        while (rows > 0) {
            const int left = piecesOf(row.line) - 1 - row.piece;
            if (rows <= left) {
                row.piece += rows;
                break;
            }
            if (row.line + 1 >= lineCount()) {
                row.piece += left;
                break;
            }
            rows -= left + 1;
            row = Row{row.line + 1, 0};
        }
    } else {
        rows = -rows;
        while (rows > 0) {
            if (rows <= row.piece) {
                row.piece -= rows;
                break;
            }
            if (row.line == 0) {
                row.piece = 0;
                break;
            }
            rows -= row.piece + 1;
            row.line -= 1;
            row.piece = piecesOf(row.line) - 1;
        }
    }
    return row;
}

// The top row that shows the last row at the bottom of the box: scrolling
// stops there. Only the lines that fit in the box are laid out for it.
TextView::Row TextView::lastTop() {
    // The width is compared too because pieceStarts() may not have run since it changed. A change
    // of height alone is caught by the reset in resizeEvent().
    if (!lastTop_ || piecesWidth_ != textWidth()) {
        const int last = lineCount() - 1;
        // With 10 rows to a page the top is 9 rows above the last one. A text shorter than the
        // page ends up at its first row.
        lastTop_ = moved(Row{last, piecesOf(last) - 1}, -(rowsPerPage() - 1));
    }
    return *lastTop_;
}

// atEnd_ records whether the view rests at the end, so that resizeEvent() and showEvent() can
// return it there after the rows have changed.
void TextView::scrollToRow(Row row) {
    top_ = std::clamp(row, Row{}, lastTop());
    atEnd_ = top_ == lastTop();
    updateScrollBar();
    viewport()->update();
}

void TextView::scrollToTop() {
    scrollToRow(Row{});
}

void TextView::scrollToEnd() {
    scrollToRow(lastTop());
}

// The scroll bar counts lines of the text; at its end the last row shows
// at the bottom, which may be inside a line broken into many rows.
void TextView::updateScrollBar() {
    const Row end = lastTop();
    const int maximum = std::min(end.line + (end.piece > 0 ? 1 : 0), lineCount() - 1);
    // Setting the range or value calls scrollContentsBy(), which would move the top row back to
    // the start of its line; the flag holds that off.
    settingScrollBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, maximum);
    bar->setPageStep(rowsPerPage());
    bar->setSingleStep(1);
    bar->setValue(top_ == end ? maximum : top_.line);
    settingScrollBar_ = false;
}

void TextView::scrollContentsBy(int, int) {
    if (settingScrollBar_) return;
    // Moved by the user: the line at the bar's place goes to the top.
    top_ = std::min(Row{verticalScrollBar()->value(), 0}, lastTop());
    atEnd_ = top_ == lastTop();
    viewport()->update();
}

QStringView TextView::pieceOf(const QString& line, const std::vector<int>& starts, int piece) {
    const auto at = static_cast<std::size_t>(piece);
    const int start = starts[at];
    const int end = at + 1 < starts.size() ? starts[at + 1] : static_cast<int>(line.size());
    return QStringView(line).mid(start, end - start);
}

// Lays one piece out on its own, unwrapped and very wide, so it cannot break a second time.
// Positions in the layout count from the piece's start, which callers must add or subtract.
void TextView::layOutPiece(QTextLayout& layout, const QString& line,
                           const std::vector<int>& starts, int piece) const {
    layout.setText(pieceOf(line, starts, piece).toString());
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(INT_MAX / 4);
    layout.endLayout();
}

void TextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const Point from = std::min(anchor_, caret_);
    const Point to = std::max(anchor_, caret_);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));

    const qreal height = lineHeightOf(font(), viewport());
    qreal y = topMargin();
    const int lines = lineCount();
    // Only the first line may begin at a later piece; each following one starts at piece 0. A last
    // row that fits only in part is drawn as well.
    for (Row row = top_; row.line < lines && y < viewport()->height(); row = Row{row.line + 1, 0}) {
        const QString line = lineText(row.line);
        const auto starts = pieceStarts(row.line);
        for (; row.piece < static_cast<int>(starts->size()) && y < viewport()->height(); ++row.piece) {
            QTextLayout layout(QString(), font(), viewport());
            layOutPiece(layout, line, *starts, row.piece);
            QList<QTextLayout::FormatRange> selections;
            if (hasSelection() && from.line <= row.line && row.line <= to.line) {
                const int start = (*starts)[static_cast<std::size_t>(row.piece)];
                const int length = static_cast<int>(layout.text().size());
                // The selection is cut to this piece: for a piece of 80 characters starting at 80,
                // columns 90 to 200 become 10 to 80. A piece outside the selection gets b <= a and
                // no highlight.
                const int a = std::max(row.line == from.line ? from.column - start : 0, 0);
                const int b = std::min(row.line == to.line ? to.column - start : length, length);
                if (b > a) selections.push_back({a, b - a, selected});
            }
            layout.draw(&painter, QPointF(kMargin, y), selections);
            y += height;
        }
    }
}

QStringList TextView::piecesInView() {
    QStringList pieces;
    const qreal height = lineHeightOf(font(), viewport());
    qreal y = topMargin();
    const int lines = lineCount();
    for (Row row = top_; row.line < lines; row = Row{row.line + 1, 0}) {
        const QString line = lineText(row.line);
        const auto starts = pieceStarts(row.line);
        for (; row.piece < static_cast<int>(starts->size()); ++row.piece) {
            // Unlike painting, this leaves out a row that is cut off at the bottom.
            if (y + height > viewport()->height()) return pieces;
            pieces << pieceOf(line, *starts, row.piece).toString();
            y += height;
        }
    }
    return pieces;
}

TextView::Point TextView::pointAt(QPoint position) {
    const qreal height = lineHeightOf(font(), viewport());
    // With rows 16 high and a top margin of 4, y = 40 is (40 - 4) / 16 = 2.25, so 2 rows below the
    // top one. A position above the text counts as the top row.
    const int rows = std::max(0, static_cast<int>(std::floor((position.y() - topMargin()) / height)));
    Row row = top_;
    for (int k = 0; k < rows; ++k) {
        const Row next = moved(row, 1);
        if (next == row) {  // below the last row: the end of the text
            const int last = lineCount() - 1;
            return Point{last, static_cast<int>(lineText(last).size())};
        }
        row = next;
    }
    const QString line = lineText(row.line);
    const auto starts = pieceStarts(row.line);
    QTextLayout layout(QString(), font(), viewport());
    layOutPiece(layout, line, *starts, row.piece);
    const int column = layout.lineAt(0).xToCursor(position.x() - kMargin);
    return Point{row.line, (*starts)[static_cast<std::size_t>(row.piece)] + column};
}

// The height decides the rows per page and the width the pieces, so the last top row is stale
// either way. A hidden box leaves the rest to showEvent().
void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    lastTop_.reset();
    if (isVisible()) scrollToRow(atEnd_ ? lastTop() : top_);
}

void TextView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    scrollToRow(atEnd_ ? lastTop() : top_);
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        pieces_.clear();
        // No real width is -1, so the next pieceStarts() is sure to take the width afresh.
        piecesWidth_ = -1;
        textChanged();
    }
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: scrollByRows(-1); break;
    case Qt::Key_Down: scrollByRows(1); break;
    case Qt::Key_PageUp: scrollByRows(-rowsPerPage()); break;
    case Qt::Key_PageDown: scrollByRows(rowsPerPage()); break;
    case Qt::Key_Home: scrollToTop(); break;
    case Qt::Key_End: scrollToEnd(); break;
    // Keys not used here are left to the parent widget.
    default: event->ignore(); return;
    }
    event->accept();
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Point at = pointAt(event->position().toPoint());
    // With Shift held the anchor stays, so the click extends the present selection.
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = at;
    caret_ = at;
    selecting_ = true;
    viewport()->update();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // Dragging past an edge scrolls the text under the pointer.
    if (at.y() < 0) scrollByRows(-1);
    // The scrolling comes before pointAt(), so the caret lands on the row just brought into view.
    // The position is clamped because the pointer itself may be outside the box.
    if (at.y() >= viewport()->height()) scrollByRows(1);
    caret_ = pointAt(QPoint(at.x(), std::clamp(at.y(), 0, viewport()->height() - 1)));
    viewport()->update();
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_) return;
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms, such as X11, have this second clipboard for text selected with the
    // mouse.
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer: the run of characters other than spaces.
    const Point at = pointAt(event->position().toPoint());
    const QString line = lineText(at.line);
    // In "ab cd", column 2 lies between "ab" and the space: the start walks back to 0 and the end
    // stays at 2, which selects "ab". Between two spaces nothing is selected.
    int start = std::min(at.column, static_cast<int>(line.size()));
    int end = start;
    while (start > 0 && !line.at(start - 1).isSpace()) --start;
    while (end < line.size() && !line.at(end).isSpace()) ++end;
    anchor_ = Point{at.line, start};
    caret_ = Point{at.line, end};
    selecting_ = false;
    viewport()->update();
}

void TextView::wheelEvent(QWheelEvent* event) {
    // Touchpads and fine wheels send parts of a notch, which add up here: four events of 30 make
    // one notch of 120. The division rounds towards zero, so -150 scrolls one notch and leaves -30
    // for the next event.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // A positive delta means the wheel turned away from the user, which moves towards the top,
    // hence the minus sign.
    if (notches != 0) scrollByRows(-notches * QApplication::wheelScrollLines());
    event->accept();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copying = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    // exec() returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

}  // namespace util
