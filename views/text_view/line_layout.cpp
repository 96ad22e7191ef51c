#include "views/text_view/line_layout.h"

#include "views/text_view/text_offsets.h"

#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace views {
namespace {

// Long lines are laid out in stretches of at least this many 16-bit
// characters. The layout's search for a word boundary inside an unbroken run
// costs time growing with the square of the run's length within a stretch:
// short stretches keep a run of megabytes as cheap as ordinary text
// (measured per MiB of a run: 0.26 s in stretches of 1 Ki, 1.3 s of 16 Ki).
constexpr int kStretch = 1024;

QTextOption rowOption(Qt::LayoutDirection direction) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    return option;
}

}  // namespace

QStringView rowOf(const QString& line, const std::vector<int>& starts, int row) {
    const auto at = static_cast<std::size_t>(row);
    const int start = starts[at];
    const int end = at + 1 < starts.size() ? starts[at + 1] : static_cast<int>(line.size());
    return QStringView(line).mid(start, end - start);
}

QStringView LineRows::row(const QString& line, int row) const {
    return rowOf(line, starts, row);
}

void extendRows(LineRows& rows, const QString& line, const RowGeometry& geometry, int wanted, bool whole) {
    if (rows.complete) return;
    if (rows.starts.empty()) rows.direction = line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const QTextOption option = rowOption(rows.direction);
    // Where the rows of the text from `from` on, `length` characters of it, begin.
    const auto layOut = [&](int from, int length) {
        std::vector<int> found;
        QTextLayout layout(line.mid(from, length), geometry.font, geometry.device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(geometry.width);
            found.push_back(from + row.textStart());
        }
        layout.endLayout();
        return found;
    };
    const auto size = static_cast<int>(line.size());
    int stretch = kStretch;
    while (rows.resumeAt < size && rows.count() < wanted) {
        const int from = rows.resumeAt;
        int length = std::min(size - from, stretch);
        const bool last = from + length == size;
        if (last && !whole) return;  // the rest of the line is not at hand
        if (!last && line.at(from + length - 1).isHighSurrogate()) --length;
        std::vector<int> found = layOut(from, length);
        if (last) {
            rows.starts.insert(rows.starts.end(), found.begin(), found.end());
            rows.resumeAt = size;
            break;
        }
        if (found.size() < 3) {  // rows too wide for the stretch: a longer one
            stretch *= 2;
            continue;
        }
        rows.starts.insert(rows.starts.end(), found.begin(), found.end() - 2);
        rows.resumeAt = found[found.size() - 2];
        stretch = kStretch;
    }
    if (whole && rows.resumeAt >= size) {
        rows.complete = true;
        if (rows.starts.empty()) rows.starts.push_back(0);
    }
}

LineRows layOutLine(const QString& line, const RowGeometry& geometry) {
    LineRows rows;
    extendRows(rows, line, geometry, std::numeric_limits<int>::max());
    return rows;
}

LineRows layOutRowsOf(const QString& line, int sourceWidth, const RowGeometry& geometry) {
    LineRows rows;
    extendRowsOf(rows, line, sourceWidth, geometry, std::numeric_limits<int>::max());
    return rows;
}

void extendRowsOf(LineRows& rows, const QString& line, int sourceWidth, const RowGeometry& geometry,
                  int wanted, bool whole) {
    if (sourceWidth == geometry.width) {
        extendRows(rows, line, geometry, wanted, whole);
        return;
    }
    RowGeometry source = geometry;
    source.width = sourceWidth;
    if (!rows.outer) rows.outer = std::make_shared<LineRows>();
    LineRows& outer = *rows.outer;
    const auto size = static_cast<int>(line.size());
    while (!rows.complete && rows.count() < wanted) {
        const int next = rows.outerRowsTaken;
        // A row of the other box is taken once the row after it is found,
        // or the line's end: only then is its end known.
        if (next + 1 >= outer.count() && !outer.complete) {
            const int before = outer.count();
            extendRows(outer, line, source, next + 2, whole);
            if (outer.count() == before && !outer.complete) return;  // the rest of the line is not at hand
            continue;
        }
        if (next >= outer.count()) {
            rows.complete = true;
            rows.resumeAt = size;
            if (rows.starts.empty()) rows.starts.push_back(0);
            break;
        }
        if (rows.starts.empty()) rows.direction = outer.direction;
        const int start = outer.starts[static_cast<std::size_t>(next)];
        const int end = outer.endOf(next, size);
        if (sourceWidth < geometry.width) {
            rows.starts.push_back(start);  // it fits as it is
        } else {
            for (int inner : layOutLine(line.mid(start, end - start), geometry).starts) rows.starts.push_back(start + inner);
        }
        rows.outerRowsTaken = next + 1;
        rows.resumeAt = end;
    }
}

void layOutRow(QTextLayout& layout, const QString& line, const LineRows& rows, int row,
               const RowGeometry& geometry) {
    layOutRow(layout, rows.row(line, row), rows.direction, geometry);
}

void layOutRow(QTextLayout& layout, QStringView text, Qt::LayoutDirection direction, const RowGeometry& geometry) {
    layout.setText(text.toString());
    layout.setFont(geometry.font);
    QTextOption option = rowOption(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine shown = layout.createLine();
    shown.setLineWidth(geometry.width);
    layout.endLayout();
    // A row that ends with the spaces it was broken at lets them hang past
    // its edge, as a wrapped paragraph does: right to left, the row keeps to
    // the right edge.
    qsizetype kept = text.size();
    while (kept > 0 && text.at(kept - 1).isSpace()) --kept;
    if (direction == Qt::RightToLeft && kept < text.size() && kept > 0) {
        const qreal hanging = shown.cursorToX(static_cast<int>(text.size())) -
                              shown.cursorToX(static_cast<int>(kept));
        shown.setPosition(QPointF(hanging, 0));
    }
}

QString convertInStretches(std::string_view line, std::size_t stretchBytes, std::vector<LineRows::Stretch>& stretches) {
    QString text;
    std::size_t from = 0;
    while (from < line.size()) {
        stretches.push_back({static_cast<int>(text.size()), from});
        const std::size_t cut = characterStartAtOrBefore(line, std::min(line.size(), from + stretchBytes), from);
        text += QString::fromUtf8(line.data() + from, static_cast<qsizetype>(cut - from));
        from = cut;
    }
    stretches.push_back({static_cast<int>(text.size()), line.size()});
    return text;
}

}  // namespace views
