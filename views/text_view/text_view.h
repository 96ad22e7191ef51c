#pragma once

#include <QAbstractScrollArea>
#include <QTextLayout>
#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/text_view/line_layout.h"
#include "views/text_view/line_text.h"
#include "views/text_view/row_model.h"
#include "views/text_view/selection.h"
#include "views/text_view/text_offsets.h"

class QPainter;

namespace views {

// A read-only text box for texts of many megabytes. It holds the text's
// bytes once, as given (see LineText), and lays out only the lines it
// shows or is asked about, each wrapped at the box's width as the toolkit's
// own text widgets wrap (see LineRows); nothing is kept per line but the
// line's start. It scrolls by displayed line (the scroll bar moves by whole
// lines of the text), and selects with the mouse or the keyboard as a
// read-only text box does: a caret shows while it has focus, arrows move it,
// Shift extends the selection, Ctrl+C copies and Ctrl+A selects everything.
// Screen readers read it through TextViewAccessible.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    using Point = TextPoint;

    // Replaces the whole text. The selection goes; the view stays where it
    // was, as far as the new text reaches.
    void setText(LineText text);
    // Puts the lines of `text` above the present text; its last line ends
    // there, with or without a line break. With a `sourceWidth`, the lines
    // show as another box of that width wrapped them, each of its rows a
    // line, broken again only where a row is wider than this box.
    void insertAtTop(LineText text, int sourceWidth = 0);

    // A part that shares the bytes of a larger text, to be given a copy of
    // its own (see takeOwnCopy).
    struct PartToCopy {
        std::uint64_t id = 0;
        LineText text;
    };
    // The parts that share the bytes of a larger text other than one of
    // `kept` and are not being copied yet; from now on they are. A text
    // replaced elsewhere should not stay alive for the part of it shown here.
    std::vector<PartToCopy> takePartsToCopyOut(const std::vector<LineText>& kept);
    // Part `id`, if it is still there, holds its lines in `copy` from now
    // on: the same lines, so nothing is laid out again.
    void takeOwnCopy(std::uint64_t id, LineText copy);

    // Counts the texts given to the view: a text prepared in the background
    // is put in only if no later one was given meanwhile.
    std::uint64_t newTextGeneration() { return ++textGeneration_; }
    std::uint64_t textGeneration() const { return textGeneration_; }

    // The parts the text is held in, top to bottom, sharing their bytes
    // with the view: each holds whole lines, broken by LF.
    std::vector<LineText> parts() const;
    // The parts the text is held in, last first, until `visit` returns
    // false: each holds whole lines, broken by LF.
    void visitPartsFromEnd(const std::function<bool(std::string_view part)>& visit) const;
    // A part with the width of the box whose rows its lines show as (0: this
    // box's own width).
    struct ShownPart {
        LineText text;
        int sourceWidth = 0;
    };
    // The parts as they stand, sharing their bytes with the view.
    std::vector<ShownPart> shownParts() const;
    // How the box measures its lines at present.
    RowGeometry rowGeometry() const;

    // The last line of the text, when it holds `fromBytes` or more and is
    // not laid out whole yet, for laying it out on another thread: there the
    // geometry measures on no device, so nothing is given where that would
    // measure otherwise than the box.
    struct LineToLayOut {
        std::uint64_t part = 0;
        int line = 0;
        LineText text;  // the part, sharing its bytes
        int sourceWidth = 0;
        RowGeometry geometry;
    };
    std::optional<LineToLayOut> lastLineToLayOut(std::size_t fromBytes);
    // Line `line` of part `part` is being laid out elsewhere at `width`
    // (request `request`): until its rows come back the box lays out no more
    // of it than a page's worth, and shows it as far as that goes.
    void expectRowsAhead(std::uint64_t request, std::uint64_t part, int line, int width);
    // The rows of request `request`, laid out elsewhere as lastLineToLayOut
    // gave them: kept as if laid out here, unless the text or the width
    // changed meanwhile. Without rows, the worker gave up: the box lays the
    // line out itself.
    void adoptRows(std::uint64_t request, std::uint64_t part, int line, int width, std::optional<LineRows> rows);

    // The `count` lines of the text before its last `skipped` ones, to be
    // kept: a few lines of a large text are copied out of it.
    LineText lastLines(int count, int skipped = 0) const;
    // The same lines to be read at once and let go: never copied.
    LineText lastLinesInPlace(int count, int skipped = 0) const;

    // The lines of the text, the empty line after a last line break
    // included (an empty view shows one empty line).
    int lineCount() const;
    // Line `index` as shown: bytes that are not UTF-8 show as U+FFFD.
    QString lineText(int index) const;
    // Line `index` as held, in UTF-8 without its line break.
    std::string_view lineBytes(int index) const;
    // Lines `first` to `first + count - 1` as held, with the line breaks
    // between them, where they lie in one part (a block put on top does);
    // otherwise nothing.
    std::optional<std::string_view> linesBytes(int first, int count) const;
    // Where the displayed pieces of line `index` begin, in the 16-bit
    // characters of lineText, laid out at the box's present width.
    std::shared_ptr<const std::vector<int>> pieceStarts(int index);
    // Piece `piece` of `line`, whose pieces begin at `starts`.
    static QStringView pieceOf(const QString& line, const std::vector<int>& starts, int piece);

    // The width a row of text may take.
    int textWidth() const;

    QString toPlainText() const;
    QString selectedText() const;
    // The text from `from` to `to`, lines joined by LF.
    QString textBetween(Point from, Point to) const;
    bool hasSelection() const { return !selection_.empty(); }
    void selectAll();
    Point caret() const { return selection_.caret(); }
    Point anchor() const { return selection_.anchor(); }
    // Selects from `anchor` to `caret` (the same place: no selection) and
    // brings the caret into view.
    void select(Point anchor, Point caret);

    // The whole text counted in 16-bit characters, lines joined by LF, as
    // screen readers count it: made when first asked after a change.
    const TextOffsets& offsets() const;
    qsizetype offsetOf(Point point) const;
    Point pointOf(qsizetype offset) const;
    // The place under `position` (in the viewport's coordinates).
    Point pointAt(QPoint position);
    // The character at `point` in the viewport's coordinates; empty where it
    // is not in view.
    QRect characterRect(Point point);
    // The displayed row holding `point`: where it begins and ends in its line.
    std::pair<int, int> rowBounds(Point point);
    // Scrolls `point` into view.
    void showPoint(Point point);
    // Puts the selection on the clipboard.
    void copy() const;

    // Stretches shown marked (found matches), in order of their start;
    // the selection shows over them. Dropped when the text changes.
    void setMarked(std::shared_ptr<const std::vector<LineSpan>> spans);
    const std::vector<LineSpan>& marked() const { return *marked_; }

    void scrollToTop();
    // Brings the last lines into view, the very last at the bottom, and
    // keeps them there as the text changes or the box is shown again,
    // until the view is scrolled elsewhere.
    void scrollToEnd();
    // The displayed pieces the box shows at present, top to bottom.
    QStringList piecesInView();

    // A hidden window has not yet sized its children nor told the box its
    // width: both happen now, so hidden text wraps as it will when shown.
    void settleWidth();

    // Lines laid out since the view was made: what a walk over some of the
    // lines costs.
    std::uint64_t linesLaidOut() const { return linesLaidOut_; }
    // Lines whose rows are kept laid out: what the keeping holds.
    std::size_t linesKept() const { return pieces_.size(); }
    // Rows laid out to be painted, and paints of the caret's row alone (as
    // the caret blinks, from what the last paint kept of that row).
    struct PaintCounts {
        std::uint64_t rowsLaidOut = 0;
        std::uint64_t caretRowRepaints = 0;
    };
    PaintCounts paintCounts() const { return paintCounts_; }

signals:
    // The text was replaced or grew: places found in it may be stale.
    void contentChanged();
    // The text's menu asked to find in it; the entry shows only where
    // something takes this up.
    void findRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The row model's view of the lines: laid out by this box.
    struct LaidOutRows final : RowSource {
        explicit LaidOutRows(TextView& view) : view(view) {}
        int lineCount() const override { return view.lineCount(); }
        int rowsOf(int line, int wanted) override { return view.rowsOf(line, wanted)->count(); }
        TextView& view;
    };
    // The parts the text is made of, top to bottom. Each has a number of its
    // own for the keeping of laid-out lines.
    struct Part {
        LineText text;
        int sourceWidth = 0;
        std::uint64_t id = 0;
        bool copyingOut = false;  // a copy of its own bytes is being made
    };
    // A line of the text: its part and its line in that part.
    struct PartAt {
        const Part* part;
        int line;
    };

    // The style's focus frame inside the text area, while the keyboard has the focus here.
    void paintFocusFrame(QPainter& painter) const;
    PartAt partOf(int index) const;
    std::uint64_t newPartId() { return ++partsMade_; }
    void textChanged();
    // Lines laid out or converted of parts no longer in the text are let go.
    void forgetLinesOfPartsGone();
    // The rows of line `index`: at least `wanted` of them, or all it has.
    std::shared_ptr<const LineRows> rowsOf(int index, int wanted = std::numeric_limits<int>::max());
    // Line `index` as lineText gives it, kept while the line is in view.
    const QString& shownLineText(int index) { return convertedLine(index, kWholeLine).text; }
    // A line's text as converted so far: the whole line, or its first part.
    struct ConvertedLine {
        QString text;
        std::size_t bytes = 0;  // the bytes of the line converted
        bool whole = false;
    };
    static constexpr qsizetype kWholeLine = std::numeric_limits<qsizetype>::max();
    // Line `index` converted at least up to its 16-bit character `through`
    // (or whole), kept while the line is in view or being laid out: a line
    // of megabytes is converted only as far as it is shown.
    const ConvertedLine& convertedLine(int index, qsizetype through);
    // Rows `first` to `last` of line `index` converted to be shown: the
    // text from `column` on, reaching at least through row `last`, and the
    // line's length. A line converted in stretches converts only the
    // stretches those rows lie in.
    struct RowsText {
        QString text;
        int column = 0;
        int lineLength = 0;
        bool inStretches = false;  // converted for these rows only
        // Row `row`'s text.
        QStringView row(const LineRows& rows, int row) const {
            const int start = rows.starts[static_cast<std::size_t>(row)];
            return QStringView(text).mid(start - column, rows.endOf(row, lineLength) - start);
        }
    };
    RowsText textOfRows(int index, const LineRows& rows, int first, int last);
    int rowsPerPage() const;
    qreal topMargin() const;
    // Tells the row model how many rows the box shows.
    void syncPage() { rows_.setRowsPerPage(rowsPerPage()); }
    void scrollToRow(Row row);
    void scrollByRows(int rows) { scrollToRow(rows_.moved(rows_.top(), rows)); }
    void updateScrollBar();
    void setTop(Row row);
    Point endOfText() const;
    // The marks that reach into the row of `line` from `rowStart`.
    std::span<const LineSpan> marksInRow(int line, int rowStart, int rowLength) const;
    // The row `point` lies in; at a row's break it lies in the next row.
    Row rowHolding(Point point);
    // Where the caret lands in `row` under the left edge offset `x`.
    Point pointInRow(Row row, qreal x);
    qreal xOf(Point point);
    LineText linesFromEnd(int count, int skipped, bool kept) const;
    // The keyboard's caret moves (see text_view_caret.cpp).
    bool moveCaretFor(QKeyEvent* event);
    Point nextPlace(Point from, int direction, bool byWord);
    void moveCaretTo(Point point, bool extend);
    void restartCaretBlink();
    void blinkCaret();
    // Tells screen readers what changed.
    void announceCaret();
    void announceInserted(qsizetype offset, const QString& text);
    void announceReplaced(qsizetype charactersBefore);

    std::vector<Part> parts_;
    std::uint64_t partsMade_ = 0;
    std::uint64_t textGeneration_ = 0;
    std::vector<int> firstLines_;  // the line each part begins at, then the total

    // Rows of the lines laid out lately, by part and line in it: they stay
    // right while parts are put above. Emptied when the width or the font
    // changes.
    struct LineKey {
        std::uint64_t part;
        int line;
        bool operator==(const LineKey&) const = default;
    };
    struct LineKeyHash {
        std::size_t operator()(const LineKey& k) const {
            return std::hash<std::uint64_t>()(k.part) ^ (std::hash<int>()(k.line) * 0x9E3779B97F4A7C15ull);
        }
    };
    LineKey keyOf(int index) const;
    // Rows of lines, as far as they are laid out.
    std::unordered_map<LineKey, std::shared_ptr<LineRows>, LineKeyHash> pieces_;
    // The line being laid out elsewhere, whose rows are awaited.
    struct RowsAhead {
        std::uint64_t request;
        LineKey key;
        int width;
    };
    std::optional<RowsAhead> rowsAhead_;
    int piecesWidth_ = -1;
    std::uint64_t linesLaidOut_ = 0;
    // The text of the lines shown at the last paint and of lines being laid
    // out a part at a time, converted once (as far as they were needed).
    std::unordered_map<LineKey, ConvertedLine, LineKeyHash> shownLines_;

    LaidOutRows rowSource_{*this};
    RowModel rows_{rowSource_};
    bool settingScrollBar_ = false;
    int wheelRemainder_ = 0;

    Selection selection_;
    bool selecting_ = false;
    // Up and Down keep the caret's left edge offset from where they began.
    std::optional<qreal> wantedX_;
    int caretBlinkTimer_ = 0;
    int blinksLeft_ = 0;
    bool caretShown_ = false;
    mutable std::optional<TextOffsets> offsets_;
    // What the caret's row needs to be painted again alone while the caret
    // blinks, kept from the last paint of the whole box for as long as
    // nothing it shows has changed (no layout: the caret was out of view).
    struct CaretRowPaint {
        std::unique_ptr<QTextLayout> layout;
        QList<QTextLayout::FormatRange> formats;
        QPointF at;
        QRect area;       // the whole row
        QRect caretArea;  // what the caret covers of it
        int cursorColumn = 0;
        // What it was painted from.
        Row top;
        TextPoint anchor;
        TextPoint caret;
        const void* marks = nullptr;
        QSize size;
        std::uint64_t textVersion = 0;
    };
    bool caretRowStillRight() const;
    std::optional<CaretRowPaint> caretRow_;
    std::uint64_t textVersion_ = 0;
    PaintCounts paintCounts_;
    std::shared_ptr<const std::vector<LineSpan>> marked_ = std::make_shared<const std::vector<LineSpan>>();
};

}  // namespace views
