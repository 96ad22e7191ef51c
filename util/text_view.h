#pragma once

#include <QAbstractScrollArea>
#include <QTextOption>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "util/line_text.h"

class QTextLayout;

namespace util {

// A read-only text box for texts of many megabytes. It holds the text's
// bytes once, as given (see LineText), and lays out only the lines it
// shows or is asked about, each wrapped at the box's width; nothing is kept
// per line but the line's start. It scrolls by displayed line (the scroll
// bar moves by whole lines of the text), selects with the mouse, and copies
// with Ctrl+C; Ctrl+A selects everything.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // Replaces the whole text. The selection goes; the view stays where it
    // was, as far as the new text reaches.
    void setText(LineText text);
    // Puts `text` above the present text. A text that does not end with a
    // line break continues on the present first line.
    void insertAtTop(LineText text);

    // How lines too wide for the box are broken.
    QTextOption::WrapMode wordWrapMode() const { return wrapMode_; }
    void setWordWrapMode(QTextOption::WrapMode mode);

    // The lines of the text, the empty line after a last line break
    // included (an empty view shows one empty line).
    int lineCount() const;
    // Line `index` as shown: bytes that are not UTF-8 show as U+FFFD.
    QString lineText(int index) const;
    // Where the displayed pieces of line `index` begin, in the 16-bit
    // characters of lineText, laid out at the box's present width.
    std::shared_ptr<const std::vector<int>> pieceStarts(int index);
    // Piece `piece` of `line`, whose pieces begin at `starts`.
    static QStringView pieceOf(const QString& line, const std::vector<int>& starts, int piece);

    QString toPlainText() const;
    QString selectedText() const;
    bool hasSelection() const { return anchor_ != caret_; }
    void selectAll();
    // Puts the selection on the clipboard.
    void copy() const;

    void scrollToTop();
    // Brings the last lines into view, the very last at the bottom.
    void scrollToEnd();
    // The displayed pieces the box shows at present, top to bottom.
    QStringList piecesInView();

    // A hidden window has not yet sized its children nor told the box its
    // width: both happen now, so hidden text wraps as it will when shown.
    void settleWidth();

    // Lines laid out since the view was made: what a walk over some of the
    // lines costs.
    std::uint64_t linesLaidOut() const { return linesLaidOut_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A place in the text: a line and a 16-bit character of it.
    struct Point {
        int line = 0;
        int column = 0;
        auto operator<=>(const Point&) const = default;
    };
    // A displayed line: piece `piece` of line `line`.
    struct Row {
        int line = 0;
        int piece = 0;
        auto operator<=>(const Row&) const = default;
    };
    // The parts the text is made of, top to bottom, and the line each begins at.
    struct PartAt {
        const LineText* part;
        int line;  // within the part
    };

    PartAt partOf(int index) const;
    void textChanged();
    int textWidth() const;
    int rowsPerPage() const;
    qreal topMargin() const;
    int piecesOf(int line) { return static_cast<int>(pieceStarts(line)->size()); }
    Row moved(Row from, int rows);
    Row lastTop();
    void scrollToRow(Row row);
    void scrollByRows(int rows) { scrollToRow(moved(top_, rows)); }
    void updateScrollBar();
    Point pointAt(QPoint position);
    void layOutPiece(QTextLayout& layout, const QString& line, const std::vector<int>& starts,
                     int piece) const;

    std::vector<LineText> parts_;
    std::vector<int> firstLines_;  // the line each part begins at, then the total
    QTextOption::WrapMode wrapMode_ = QTextOption::WrapAtWordBoundaryOrAnywhere;

    // Pieces of the lines laid out lately, by part and line in it: they
    // stay right while parts are put above. Emptied when the width, the
    // font or the wrapping changes.
    struct LineKey {
        const void* part;
        int line;
        bool operator==(const LineKey&) const = default;
    };
    struct LineKeyHash {
        std::size_t operator()(const LineKey& k) const {
            return std::hash<const void*>()(k.part) ^ (std::hash<int>()(k.line) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<LineKey, std::shared_ptr<const std::vector<int>>, LineKeyHash> pieces_;
    int piecesWidth_ = -1;
    std::uint64_t linesLaidOut_ = 0;

    Row top_;
    std::optional<Row> lastTop_;  // known until the text or the layout changes
    // Shown down to the last row: a new width or showing keeps it so.
    bool atEnd_ = false;
    bool settingScrollBar_ = false;
    int wheelRemainder_ = 0;

    Point anchor_;
    Point caret_;
    bool selecting_ = false;
};

}  // namespace util
