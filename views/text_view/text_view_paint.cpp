// The text view's painting: the rows in view, the selection and the marks
// over them, the caret and the focus frame.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "views/text_view/text_view.h"
#include "views/text_view/text_view_metrics.h"

namespace views {
namespace {

using text_view_metrics::kMargin;
using text_view_metrics::lineHeightOf;

// Lines shown at a paint are kept converted up to this many 16-bit
// characters in all; a box shows far fewer unless a line is very long.
constexpr qsizetype kShownCharactersKept = 64 * 1024 * 1024;

}  // namespace

QStringView TextView::pieceOf(const QString& line, const std::vector<int>& starts, int piece) {
    return rowOf(line, starts, piece);
}

bool TextView::caretRowStillRight() const {
    return caretRow_ && caretRow_->top == rows_.top() && caretRow_->anchor == selection_.anchor() &&
           caretRow_->caret == selection_.caret() && caretRow_->marks == marked_.get() &&
           caretRow_->size == viewport()->size() && caretRow_->textVersion == textVersion_;
}

void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // The text area's own colours: a window may colour it apart from the frame.
    painter.setPen(viewport()->palette().color(QPalette::Text));
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    if (caretRowStillRight() && caretRow_->layout && caretRow_->area.contains(event->rect())) {
        // The caret blinked: its row is drawn again as it was laid out.
        caretRow_->layout->draw(&painter, caretRow_->at, caretRow_->formats);
        if (caretShown_) caretRow_->layout->drawCursor(&painter, caretRow_->at, caretRow_->cursorColumn, cursorWidth);
        ++paintCounts_.caretRowRepaints;
        paintFocusFrame(painter);
        return;
    }
    // Made afresh below; without a layout while the caret is out of view.
    caretRow_ = CaretRowPaint{nullptr, {}, {}, {}, {}, 0, rows_.top(), selection_.anchor(), selection_.caret(),
                              marked_.get(), viewport()->size(), textVersion_};
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    // Marks take the theme's selection colour, faint enough that the text
    // keeps its own colour over it.
    QTextCharFormat marked;
    QColor markColour = palette().color(QPalette::Highlight);
    markColour.setAlpha(96);
    marked.setBackground(markColour);

    // The lines shown now stay converted until the next paint; others go.
    std::unordered_map<LineKey, ConvertedLine, LineKeyHash> shown;
    qsizetype shownCharacters = 0;
    const RowGeometry geometry = rowGeometry();
    const qreal height = lineHeightOf(font(), viewport());
    qreal y = topMargin();
    const int lines = lineCount();
    for (Row row = rows_.top(); row.line < lines && y < viewport()->height(); row = Row{row.line + 1, 0}) {
        const int rowsShown = static_cast<int>(std::ceil((viewport()->height() - y) / height));
        const auto rows = rowsOf(row.line, row.piece + rowsShown);
        const int lastShown = std::min(rows->count() - 1, row.piece + rowsShown - 1);
        const RowsText text = textOfRows(row.line, *rows, row.piece, lastShown);
        for (; row.piece < rows->count() && y < viewport()->height(); ++row.piece) {
            auto layout = std::make_unique<QTextLayout>(QString(), font(), viewport());
            // Kept shaped after drawing: the caret's row is drawn again from
            // it at each blink (the others go at the end of this pass).
            layout->setCacheEnabled(true);
            layOutRow(*layout, text.row(*rows, row.piece), rows->direction, geometry);
            ++paintCounts_.rowsLaidOut;
            QList<QTextLayout::FormatRange> selections;
            const int start = rows->starts[static_cast<std::size_t>(row.piece)];
            const int length = static_cast<int>(layout->text().size());
            for (const LineSpan& span : marksInRow(row.line, start, length)) {
                if (const auto part = Selection::spanOf(span.start(), span.end(), row.line, start, length)) {
                    selections.push_back({part->first, part->second - part->first, marked});
                }
            }
            if (const auto span = selection_.spanInRow(row.line, start, length)) {
                selections.push_back({span->first, span->second - span->first, selected});
            }
            const QPointF at(kMargin, y);
            layout->draw(&painter, at, selections);
            const TextPoint caret = selection_.caret();
            if (row.line == caret.line && rows->holds(row.piece, caret.column, text.lineLength)) {
                if (caretShown_) layout->drawCursor(&painter, at, caret.column - start, cursorWidth);
                const QRect area(0, static_cast<int>(std::floor(y)), viewport()->width(), static_cast<int>(std::ceil(height)) + 1);
                // The caret's own strip of the row, a pixel either side.
                const qreal x = at.x() + layout->lineAt(0).cursorToX(caret.column - start);
                const QRect caretArea(static_cast<int>(std::floor(x)) - 2, area.y(), cursorWidth + 4, area.height());
                caretRow_ = CaretRowPaint{std::move(layout), std::move(selections), at, area, caretArea & area,
                                          caret.column - start, rows_.top(), selection_.anchor(), caret,
                                          marked_.get(), viewport()->size(), textVersion_};
            }
            y += height;
        }
        // A line converted in stretches is converted again as far as shown.
        const auto kept = shownLines_.find(keyOf(row.line));
        if (!text.inStretches && kept != shownLines_.end() && shownCharacters + kept->second.text.size() <= kShownCharactersKept) {
            shownCharacters += kept->second.text.size();
            shown.emplace(kept->first, kept->second);
        }
    }
    shownLines_ = std::move(shown);
    paintFocusFrame(painter);
}

void TextView::paintFocusFrame(QPainter& painter) const {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // As on a button: shown once the keyboard brought the focus here.
    if (!(option.state & QStyle::State_HasFocus) || !(option.state & QStyle::State_KeyboardFocusChange)) return;
    option.rect = viewport()->rect();
    // Around the text on the text area's own colours, yellow included.
    option.palette = viewport()->palette();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

std::span<const LineSpan> TextView::marksInRow(int line, int rowStart, int rowLength) const {
    const std::vector<LineSpan>& spans = *marked_;
    auto first = std::lower_bound(spans.begin(), spans.end(), TextPoint{line, rowStart},
                                  [](const LineSpan& s, TextPoint p) { return s.start() < p; });
    // Marks that begin before the row may reach into it.
    while (first != spans.begin() && std::prev(first)->line == line && std::prev(first)->end().column > rowStart) --first;
    auto last = first;
    while (last != spans.end() && last->line == line && last->column < rowStart + rowLength) ++last;
    return std::span<const LineSpan>(first, last);
}

QStringList TextView::piecesInView() {
    QStringList pieces;
    const qreal height = lineHeightOf(font(), viewport());
    qreal y = topMargin();
    const int lines = lineCount();
    for (Row row = rows_.top(); row.line < lines; row = Row{row.line + 1, 0}) {
        const int rowsShown = static_cast<int>(std::ceil((viewport()->height() - y) / height));
        const auto rows = rowsOf(row.line, row.piece + rowsShown);
        const RowsText text = textOfRows(row.line, *rows, row.piece, std::min(rows->count() - 1, row.piece + rowsShown - 1));
        for (; row.piece < rows->count(); ++row.piece) {
            if (y + height > viewport()->height()) return pieces;
            pieces << text.row(*rows, row.piece).toString();
            y += height;
        }
    }
    return pieces;
}

}  // namespace views
