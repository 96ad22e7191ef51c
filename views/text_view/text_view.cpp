#include "views/text_view/text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QWheelEvent>

#include "views/text_view/text_view_accessible.h"
#include "views/text_view/text_view_metrics.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace views {
namespace {

using text_view_metrics::kMargin;
using text_view_metrics::lineHeightOf;

// Lines laid out are kept up to this many; past it the keeping starts over.
constexpr std::size_t kLinesKept = 512;

// Texts put on top are joined into one part up to this size: a part of its
// own for each small block would cost more than the block's bytes.
constexpr std::size_t kJoinedPartSize = 64 * 1024;

// A line's first conversion takes this many bytes of it, or all of a
// shorter line; laying out converts this many characters past where it goes on.
constexpr std::size_t kFirstConversion = 64 * 1024;
constexpr qsizetype kConvertedAhead = 16 * 1024;

// Rows of a line laid out elsewhere that the box lays out itself meanwhile.
constexpr int kRowsWhileLaidOutAhead = 256;

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    installTextViewAccessibility();
    textChanged();
}

TextView::~TextView() = default;

void TextView::setText(LineText text) {
    const qsizetype before = QAccessible::isActive() ? offsets().characterCount() : 0;
    parts_.clear();
    if (!text.empty()) parts_.push_back(Part{std::move(text), 0, newPartId()});
    selecting_ = false;
    textChanged();
    // The caret stays at the end of a view that follows the end.
    selection_.collapseTo(rows_.atEnd() ? endOfText() : Point{});
    if (QAccessible::isActive()) announceReplaced(before);
}

void TextView::insertAtTop(LineText text, int sourceWidth) {
    if (text.empty()) return;
    const int added = text.lineCount();
    // What a screen reader is told came in: the text and the line break
    // that joins it to the text below, if it has none of its own.
    const LineText insertedBytes = text;
    const bool joinedByLineBreak = !parts_.empty() && !text.endsWithLineBreak();
    if (!parts_.empty() && parts_.front().sourceWidth == sourceWidth &&
        text.bytes().size() + parts_.front().text.bytes().size() <= kJoinedPartSize) {
        // The two make one part, under a new number: the lines of the old
        // one moved down. Room for the whole part from the first: each join
        // then writes into the part's own bytes, and the heap does not grow
        // with the part.
        LineText joined = std::move(parts_.front().text).withLinesAbove(text, kJoinedPartSize + 1);
        parts_.front() = Part{std::move(joined), sourceWidth, newPartId()};
    } else {
        parts_.insert(parts_.begin(), Part{std::move(text), sourceWidth, newPartId()});
    }
    // The caret and the selection stay on the text they were on.
    selection_.linesInsertedAbove(added);
    textChanged();
    if (QAccessible::isActive()) {
        const std::string_view bytes = insertedBytes.bytes();
        QString inserted = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (joinedByLineBreak) inserted += QLatin1Char('\n');
        announceInserted(0, inserted);
    }
}

std::vector<TextView::PartToCopy> TextView::takePartsToCopyOut(const std::vector<LineText>& kept) {
    std::vector<PartToCopy> toCopy;
    for (Part& part : parts_) {
        if (part.copyingOut || !part.text.sharesALargerText()) continue;
        const auto sameText = [&](const LineText& k) { return part.text.sharesBytesWith(k); };
        if (std::any_of(kept.begin(), kept.end(), sameText)) continue;
        part.copyingOut = true;
        toCopy.push_back(PartToCopy{part.id, part.text});
    }
    return toCopy;
}

void TextView::takeOwnCopy(std::uint64_t id, LineText copy) {
    for (Part& part : parts_) {
        if (part.id != id) continue;
        // The part's number stays: its lines are the same.
        part.text = std::move(copy);
        part.copyingOut = false;
        return;
    }
}

std::vector<LineText> TextView::parts() const {
    std::vector<LineText> texts;
    texts.reserve(parts_.size());
    for (const Part& part : parts_) texts.push_back(part.text);
    return texts;
}

std::optional<TextView::LineToLayOut> TextView::lastLineToLayOut(std::size_t fromBytes) {
    if (parts_.empty()) return std::nullopt;
    const Part& part = parts_.back();
    const int line = part.text.lineCount() - 1;
    if (line < 0 || part.text.line(line).size() < fromBytes) return std::nullopt;
    settleWidth();
    const auto laidOut = pieces_.find(LineKey{part.id, line});
    if (piecesWidth_ == textWidth() && laidOut != pieces_.end() && laidOut->second->complete) return std::nullopt;
    RowGeometry geometry = rowGeometry();
    const QString sample = QStringLiteral("Wrapped words, 0123456789 Μήνυμα");
    const QFontMetricsF here(font(), viewport());
    const QFontMetricsF anywhere(font());
    if (here.height() != anywhere.height() || here.horizontalAdvance(sample) != anywhere.horizontalAdvance(sample)) {
        return std::nullopt;
    }
    geometry.device = nullptr;
    return LineToLayOut{part.id, line, part.text, part.sourceWidth, geometry};
}

void TextView::expectRowsAhead(std::uint64_t request, std::uint64_t part, int line, int width) {
    rowsAhead_ = RowsAhead{request, LineKey{part, line}, width};
}

void TextView::adoptRows(std::uint64_t request, std::uint64_t part, int line, int width, std::optional<LineRows> rows) {
    const bool awaited = rowsAhead_ && rowsAhead_->request == request;
    if (awaited) rowsAhead_.reset();
    const bool fits = rows && width == textWidth() && !parts_.empty() && parts_.back().id == part;
    if (fits) {
        if (piecesWidth_ != width) {
            pieces_.clear();
            piecesWidth_ = width;
        }
        pieces_[LineKey{part, line}] = std::make_shared<LineRows>(std::move(*rows));
    }
    if (!awaited && !fits) return;
    // The line may have been shown only as far as the box laid it out.
    rows_.layoutChanged();
    if (isVisible()) setTop(rows_.atEnd() ? rows_.lastTop() : rows_.top());
}

std::vector<TextView::ShownPart> TextView::shownParts() const {
    std::vector<ShownPart> shown;
    shown.reserve(parts_.size());
    for (const Part& part : parts_) shown.push_back(ShownPart{part.text, part.sourceWidth});
    return shown;
}

void TextView::setMarked(std::shared_ptr<const std::vector<LineSpan>> spans) {
    marked_ = spans ? std::move(spans) : std::make_shared<const std::vector<LineSpan>>();
    viewport()->update();
}

void TextView::visitPartsFromEnd(const std::function<bool(std::string_view)>& visit) const {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
        if (!visit(part->text.bytes())) return;
    }
}

LineText TextView::lastLines(int count, int skipped) const {
    return linesFromEnd(count, skipped, true);
}

LineText TextView::lastLinesInPlace(int count, int skipped) const {
    return linesFromEnd(count, skipped, false);
}

LineText TextView::linesFromEnd(int count, int skipped, bool kept) const {
    if (count <= 0 || parts_.empty()) return {};
    // The lines wanted, part by part from the last, while any are left.
    std::vector<LineText> pieces;
    int toSkip = skipped;
    int left = count;
    for (auto part = parts_.rbegin(); part != parts_.rend() && left > 0; ++part) {
        const int lines = part->text.lineCount();
        const int skipHere = std::min(toSkip, lines);
        toSkip -= skipHere;
        const int take = std::min(left, lines - skipHere);
        if (take > 0) {
            const int first = lines - skipHere - take;
            pieces.push_back(kept ? part->text.lines(first, take) : part->text.linesInPlace(first, take));
        }
        left -= take;
    }
    if (pieces.size() == 1) return pieces.front();
    // Lines from more than one part: joined afresh.
    std::string joined;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        joined.append(piece->bytes());
        if (!joined.empty() && joined.back() != '\n' && piece + 1 != pieces.rend()) joined += '\n';
    }
    return LineText::fromText(std::move(joined));
}

void TextView::textChanged() {
    forgetLinesOfPartsGone();
    offsets_.reset();
    ++textVersion_;
    if (!marked_->empty()) marked_ = std::make_shared<const std::vector<LineSpan>>();
    firstLines_.assign(1, 0);
    for (const Part& part : parts_) firstLines_.push_back(firstLines_.back() + part.text.lineCount());
    // A hidden view measures its font once shown: start-up measures none.
    if (isVisible()) {
        syncPage();
        rows_.textChanged();
        updateScrollBar();
    } else {
        rows_.keepLineOnly();  // laid out again once shown
    }
    viewport()->update();
    emit contentChanged();
}

void TextView::forgetLinesOfPartsGone() {
    std::unordered_set<std::uint64_t> ids{0};  // 0: the empty line after the text
    for (const Part& part : parts_) ids.insert(part.id);
    const auto gone = [&](const auto& entry) { return ids.count(entry.first.part) == 0; };
    std::erase_if(pieces_, gone);
    std::erase_if(shownLines_, gone);
}

int TextView::lineCount() const {
    // After a last line break the view shows an empty line, as it does when empty.
    const bool emptyLast = parts_.empty() || parts_.back().text.endsWithLineBreak();
    return firstLines_.back() + (emptyLast ? 1 : 0);
}

TextView::PartAt TextView::partOf(int index) const {
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), index);
    const auto part = static_cast<std::size_t>(after - firstLines_.begin()) - 1;
    if (part >= parts_.size()) return {nullptr, 0};  // the empty last line
    return {&parts_[part], index - firstLines_[part]};
}

std::string_view TextView::lineBytes(int index) const {
    const PartAt at = partOf(index);
    return at.part ? at.part->text.line(at.line) : std::string_view();
}

std::optional<std::string_view> TextView::linesBytes(int first, int count) const {
    if (count <= 0) return std::string_view();
    const PartAt from = partOf(first);
    const PartAt to = partOf(first + count - 1);
    if (!from.part || from.part != to.part) return std::nullopt;
    const std::string_view begin = from.part->text.line(from.line);
    const std::string_view end = to.part->text.line(to.line);
    return std::string_view(begin.data(), static_cast<std::size_t>(end.data() + end.size() - begin.data()));
}

QString TextView::lineText(int index) const {
    const std::string_view line = lineBytes(index);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

TextView::LineKey TextView::keyOf(int index) const {
    const PartAt at = partOf(index);
    return LineKey{at.part ? at.part->id : 0, at.line};
}

const TextView::ConvertedLine& TextView::convertedLine(int index, qsizetype through) {
    ConvertedLine& line = shownLines_[keyOf(index)];
    if (line.whole || (line.bytes > 0 && line.text.size() >= through)) return line;
    const std::string_view bytes = lineBytes(index);
    std::size_t take = std::max({line.bytes * 2, kFirstConversion, static_cast<std::size_t>(std::min<qsizetype>(through, kWholeLine / 4)) * 2});
    while (true) {
        // Cut before a character's first byte: the part converts as it
        // does inside the whole line.
        const std::size_t cut = characterStartAtOrBefore(bytes, std::min(take, bytes.size()));
        line.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(cut));
        line.bytes = cut;
        line.whole = cut == bytes.size();
        if (line.whole || line.text.size() >= through) return line;
        take = cut * 2;
    }
}

TextView::RowsText TextView::textOfRows(int index, const LineRows& rows, int first, int last) {
    if (!rows.complete || rows.stretches.size() < 2) {
        const ConvertedLine& line = convertedLine(index, rows.complete ? kWholeLine : rows.resumeAt);
        return RowsText{line.text, 0, static_cast<int>(line.text.size()), false};
    }
    const auto& stretches = rows.stretches;
    const int length = stretches.back().column;
    const int from = rows.starts[static_cast<std::size_t>(first)];
    const int to = rows.endOf(last, length);
    const auto byColumn = [](const LineRows::Stretch& s, int column) { return s.column < column; };
    auto begin = std::lower_bound(stretches.begin(), stretches.end(), from + 1, byColumn);
    if (begin != stretches.begin()) --begin;
    const auto end = std::lower_bound(begin, stretches.end(), to, byColumn);
    const std::string_view bytes = lineBytes(index).substr(begin->byte, end->byte - begin->byte);
    return RowsText{QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), begin->column, length, true};
}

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

int TextView::textWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin);
}

RowGeometry TextView::rowGeometry() const {
    return RowGeometry{font(), viewport(), textWidth()};
}

std::shared_ptr<const LineRows> TextView::rowsOf(int index, int wanted) {
    if (piecesWidth_ != textWidth()) {
        pieces_.clear();
        piecesWidth_ = textWidth();
        rows_.layoutChanged();
    }
    const PartAt at = partOf(index);
    const LineKey key{at.part ? at.part->id : 0, at.line};
    std::shared_ptr<LineRows>& laidOut = pieces_[key];
    const bool fresh = !laidOut;
    if (fresh) laidOut = std::make_shared<LineRows>();
    const std::shared_ptr<LineRows> rows = laidOut;  // the keeping below may start over
    // Rows on their way from elsewhere are not laid out here as well: a
    // page's worth shows meanwhile.
    if (rowsAhead_ && rowsAhead_->key == key && rowsAhead_->width == piecesWidth_) {
        wanted = std::min(wanted, std::max(rows->count(), kRowsWhileLaidOutAhead));
    }
    if (!rows->complete && rows->count() < wanted) {
        // A line still being laid out keeps its text converted: it is in
        // view. A line laid out whole at once needs it no more.
        const bool kept = shownLines_.count(key) > 0;
        const int sourceWidth = at.part && at.part->sourceWidth > 0 ? at.part->sourceWidth : textWidth();
        // Converted a stretch ahead of where laying out goes on, and
        // further where the rows found need more.
        qsizetype through = rows->resumeAt + kConvertedAhead;
        while (true) {
            const ConvertedLine& line = convertedLine(index, through);
            extendRowsOf(*rows, line.text, sourceWidth, rowGeometry(), wanted, line.whole);
            if (rows->complete || rows->count() >= wanted) break;
            through = 2 * line.text.size();
        }
        if (rows->complete && !kept) shownLines_.erase(key);
        if (fresh) ++linesLaidOut_;
    }
    if (pieces_.size() > kLinesKept) {
        pieces_.clear();
        pieces_.emplace(key, rows);
    }
    return rows;
}

std::shared_ptr<const std::vector<int>> TextView::pieceStarts(int index) {
    std::shared_ptr<const LineRows> rows = rowsOf(index);
    return std::shared_ptr<const std::vector<int>>(rows, &rows->starts);
}

QString TextView::toPlainText() const {
    QString text;
    const int lines = lineCount();
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += lineText(i);
    }
    return text;
}

QString TextView::selectedText() const {
    return textBetween(selection_.start(), selection_.end());
}

QString TextView::textBetween(Point from, Point to) const {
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
    selection_.select(Point{}, endOfText());
    viewport()->update();
    announceCaret();
}

TextView::Point TextView::endOfText() const {
    const int last = lineCount() - 1;
    return Point{last, static_cast<int>(utf16LengthOf(lineBytes(last)))};
}

const TextOffsets& TextView::offsets() const {
    if (offsets_) return *offsets_;
    // The parts read through in order: no line is looked up on its own.
    // The empty line shown after a last line break (or in an empty view)
    // is in no part.
    auto part = parts_.begin();
    std::optional<LineReader> reader;
    offsets_.emplace(lineCount(), [&] {
        while ((!reader || reader->atEnd()) && part != parts_.end()) reader.emplace((part++)->text);
        return reader && !reader->atEnd() ? reader->next() : std::string_view();
    });
    return *offsets_;
}

qsizetype TextView::offsetOf(Point point) const {
    return offsets().lineStart(point.line) + point.column;
}

TextView::Point TextView::pointOf(qsizetype offset) const {
    const TextOffsets::Place place = offsets().placeOf(offset);
    return Point{place.line, place.column};
}

void TextView::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

int TextView::rowsPerPage() const {
    const qreal rows = (viewport()->height() - kMargin) / lineHeightOf(font(), viewport());
    return std::max(1, static_cast<int>(std::floor(rows)));
}

qreal TextView::topMargin() const {
    return rows_.top() == Row{} ? kMargin : 0;
}

void TextView::setTop(Row row) {
    rows_.setTop(row);
    updateScrollBar();
    viewport()->update();
}

void TextView::scrollToRow(Row row) {
    rows_.scrollTo(row);
    updateScrollBar();
    viewport()->update();
}

// Both bring the caret along unless a selection is kept: the keyboard goes
// on from what the view shows.
void TextView::scrollToTop() {
    if (!hasSelection()) selection_.collapseTo(Point{});
    rows_.scrollToStart();
    updateScrollBar();
    viewport()->update();
}

void TextView::scrollToEnd() {
    if (!hasSelection()) selection_.collapseTo(endOfText());
    rows_.scrollToEnd();
    updateScrollBar();
    viewport()->update();
}

void TextView::updateScrollBar() {
    const ScrollBarPlace place = rows_.scrollBar();
    settingScrollBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, place.maximum);
    bar->setPageStep(rowsPerPage());
    bar->setSingleStep(1);
    bar->setValue(place.value);
    settingScrollBar_ = false;
}

void TextView::scrollContentsBy(int, int) {
    if (settingScrollBar_) return;
    // Moved by the user: the line at the bar's place goes to the top.
    rows_.scrollBarMoved(verticalScrollBar()->value());
    viewport()->update();
}

TextView::Point TextView::pointAt(QPoint position) {
    const qreal height = lineHeightOf(font(), viewport());
    const int below = std::max(0, static_cast<int>(std::floor((position.y() - topMargin()) / height)));
    Row row = rows_.top();
    for (int k = 0; k < below; ++k) {
        const Row next = rows_.moved(row, 1);
        if (next == row) return endOfText();  // below the last row
        row = next;
    }
    return pointInRow(row, position.x() - kMargin);
}

TextView::Point TextView::pointInRow(Row row, qreal x) {
    const auto rows = rowsOf(row.line, row.piece + 1);
    QTextLayout layout(QString(), font(), viewport());
    layOutRow(layout, textOfRows(row.line, *rows, row.piece, row.piece).row(*rows, row.piece), rows->direction, rowGeometry());
    const int column = layout.lineAt(0).xToCursor(x);
    return Point{row.line, rows->starts[static_cast<std::size_t>(row.piece)] + column};
}

qreal TextView::xOf(Point point) {
    const Row row = rowHolding(point);
    const auto rows = rowsOf(row.line, row.piece + 1);
    QTextLayout layout(QString(), font(), viewport());
    layOutRow(layout, textOfRows(row.line, *rows, row.piece, row.piece).row(*rows, row.piece), rows->direction, rowGeometry());
    return layout.lineAt(0).cursorToX(point.column - rows->starts[static_cast<std::size_t>(row.piece)]);
}

Row TextView::rowHolding(Point point) {
    int wanted = 1;
    auto rows = rowsOf(point.line, wanted);
    while (!rows->complete && rows->resumeAt <= point.column) {
        const int found = rows->count();
        wanted = std::max(2 * wanted, found + 1);
        rows = rowsOf(point.line, wanted);
        if (rows->count() == found && !rows->complete) break;  // the rest is being laid out elsewhere
    }
    const auto after = std::upper_bound(rows->starts.begin(), rows->starts.end(), point.column);
    return Row{point.line, std::max(0, static_cast<int>(after - rows->starts.begin()) - 1)};
}

std::pair<int, int> TextView::rowBounds(Point point) {
    const Row row = rowHolding(point);
    const auto rows = rowsOf(row.line, row.piece + 1);
    const int length = static_cast<int>(shownLineText(row.line).size());
    return {rows->starts[static_cast<std::size_t>(row.piece)], rows->endOf(row.piece, length)};
}

QRect TextView::characterRect(Point point) {
    const Row row = rowHolding(point);
    const qreal height = lineHeightOf(font(), viewport());
    qreal y = topMargin();
    for (Row shown = rows_.top(); shown < row; shown = rows_.moved(shown, 1)) {
        y += height;
        if (y >= viewport()->height() || rows_.moved(shown, 1) == shown) return {};
    }
    if (row < rows_.top()) return {};
    const qreal left = xOf(point);
    const qreal right = xOf(Point{point.line, point.column + 1});
    return QRectF(kMargin + std::min(left, right), y, std::max(1.0, std::abs(right - left)), height).toAlignedRect();
}

void TextView::showPoint(Point point) {
    const Row row = rowHolding(point);
    if (row < rows_.top()) {
        scrollToRow(row);
    } else if (row > rows_.moved(rows_.top(), rowsPerPage() - 1)) {
        scrollToRow(rows_.moved(row, -(rowsPerPage() - 1)));
    }
}

void TextView::select(Point anchor, Point caret) {
    selection_.select(anchor, caret);
    showPoint(caret);
    restartCaretBlink();
    viewport()->update();
    announceCaret();
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    rows_.layoutChanged();
    if (!isVisible()) return;  // the show brings the page up to date
    syncPage();
    setTop(rows_.atEnd() ? rows_.lastTop() : rows_.top());
}

void TextView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    syncPage();
    setTop(rows_.atEnd() ? rows_.lastTop() : rows_.top());
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) caretRow_.reset();
    if (event->type() == QEvent::FontChange) {
        pieces_.clear();
        piecesWidth_ = -1;
        textChanged();
    }
}

}  // namespace views
