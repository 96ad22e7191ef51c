#include "views/text_view/line_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTextLayout>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 200;

views::RowGeometry geometryOf(const QFont& font) {
    return views::RowGeometry{font, nullptr, kWidth};
}

// The toolkit's own layout of a whole paragraph at the row width.
struct ToolkitParagraph {
    QTextLayout layout;
    explicit ToolkitParagraph(const QString& text) : layout(text, QApplication::font()) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
            row.setLineWidth(kWidth);
        layout.endLayout();
    }
};

// Rows of mixed direction break where the toolkit breaks the paragraph, and
// every character of a row stands where the toolkit draws it: a row that
// begins with a Latin word in a right-to-left paragraph stays right to left,
// aligned to the right edge.
TEST(LineLayout, RowsOfMixedDirectionStandWhereTheToolkitPutsThem) {
    const QString cases[] = {
        QString::fromUtf8("מילים עוד Latin words inside מילים עוד מילים עוד מילים ועוד מילים רבות"),
        QString::fromUtf8("كلمات عربية ثم Latin words here ثم كلمات عربية أخرى كثيرة جدا هنا"),
        QString::fromUtf8("Latin first then עברית באמצע and Latin again with more words after"),
    };
    const QFont font = QApplication::font();
    for (const QString& text : cases) {
        ToolkitParagraph toolkit(text);
        const views::LineRows rows = views::layOutLine(text, geometryOf(font));
        ASSERT_EQ(rows.count(), toolkit.layout.lineCount()) << text.toStdString();
        EXPECT_GT(rows.count(), 1) << "not wrapped: " << text.toStdString();
        for (int r = 0; r < rows.count(); ++r) {
            const QTextLine expected = toolkit.layout.lineAt(r);
            ASSERT_EQ(rows.starts[static_cast<std::size_t>(r)], expected.textStart());
            QTextLayout row(QString(), font);
            views::layOutRow(row, text, rows, r, geometryOf(font));
            const QTextLine shown = row.lineAt(0);
            for (int c = 0; c < expected.textLength(); ++c) {
                // Characters of the row that are drawn (a breaking space hangs past the edge).
                if (text.at(expected.textStart() + c).isSpace()) continue;
                EXPECT_NEAR(shown.cursorToX(c), expected.cursorToX(expected.textStart() + c), 1.0)
                    << text.toStdString() << " row " << r << " character " << c;
            }
        }
    }
}

// A row of a right-to-left line read alone would be left to right; it takes
// its line's direction.
TEST(LineLayout, EveryRowTakesItsLinesDirection) {
    const QString rtl = QString::fromUtf8("שלום עולם Latin Latin Latin Latin Latin Latin Latin Latin");
    const views::LineRows rows = views::layOutLine(rtl, geometryOf(QApplication::font()));
    EXPECT_EQ(rows.direction, Qt::RightToLeft);
    ASSERT_GT(rows.count(), 1);
    EXPECT_TRUE(rows.row(rtl, rows.count() - 1).startsWith(u"Latin"));
    EXPECT_EQ(views::layOutLine("abc אבג", geometryOf(QApplication::font())).direction,
              Qt::LeftToRight);
}

// Rows another box made at its width reach this box as lines of their own,
// broken again only where this box is narrower.
TEST(LineLayout, RowsOfAnotherWidthAreKeptAndBrokenAgainOnlyWhereTooWide) {
    QString line;
    for (int i = 0; i < 30; ++i) line += QString("word%1 ").arg(i);
    const QFont font = QApplication::font();
    views::RowGeometry wide = geometryOf(font);
    wide.width = 2 * kWidth;
    const views::LineRows atWide = views::layOutLine(line, wide);
    const views::LineRows atNarrow = views::layOutLine(line, geometryOf(font));

    // Narrower source: its rows as they are.
    EXPECT_EQ(views::layOutRowsOf(line, kWidth, wide).starts, atNarrow.starts);
    // Wider source: every row of it starts a row here, and each is broken again.
    const views::LineRows again = views::layOutRowsOf(line, 2 * kWidth, geometryOf(font));
    for (int start : atWide.starts) {
        EXPECT_NE(std::find(again.starts.begin(), again.starts.end(), start), again.starts.end());
    }
    EXPECT_GT(again.count(), atWide.count());
    EXPECT_EQ(views::layOutRowsOf(line, kWidth, geometryOf(font)).starts, atNarrow.starts);
}

// A long line shown as another box's rows is laid out a few rows at a
// time, from its first part and then from all of it, into the same rows as
// when laid out whole: each of the other box's rows, broken again here.
TEST(LineLayout, RowsOfAnotherWidthLaidOutBitByBitEqualThoseLaidOutWhole) {
    QString line;
    for (int i = 0; i < 3000; ++i) line += QString("word%1 ").arg(i);
    const QFont font = QApplication::font();
    views::RowGeometry wide = geometryOf(font);
    wide.width = 2 * kWidth + 37;
    const views::LineRows atWide = views::layOutLine(line, wide);
    std::vector<int> expected;
    for (int i = 0; i < atWide.count(); ++i) {
        const int start = atWide.starts[static_cast<std::size_t>(i)];
        for (int inner : views::layOutLine(atWide.row(line, i).toString(), geometryOf(font)).starts) {
            expected.push_back(start + inner);
        }
    }

    views::LineRows rows;
    const QString firstPart = line.left(line.size() / 3);
    int wanted = 0;
    while (!rows.complete) {
        wanted += 3;
        const bool whole = rows.resumeAt > firstPart.size() - 5000;
        views::extendRowsOf(rows, whole ? line : firstPart, wide.width, geometryOf(font), wanted, whole);
        ASSERT_TRUE(whole || rows.count() >= wanted) << "stopped short inside the first part";
        ASSERT_LE(rows.resumeAt, whole ? line.size() : firstPart.size());
    }
    EXPECT_EQ(rows.starts, expected);
    EXPECT_EQ(views::layOutRowsOf(line, wide.width, geometryOf(font)).starts, expected);
}

}  // namespace

// A line converted a stretch at a time reads as converted whole, bad bytes
// included, and each stretch's bytes convert to its own characters alone.
TEST(LineLayout, ALineConvertedInStretchesReadsAsConvertedWhole) {
    const std::string cases[] = {
        "plain ASCII words, enough of them to fill several small stretches",
        "wörter Μήνυμα \xF0\x9F\x98\x80 emoji and more wörter Μήνυμα \xF0\x9F\x98\x80 again",
        "cut \xE2\x82 short, a lone \x80 and \xFF bytes, then \xF0\x9F\x98 three of four",
        std::string(40, '\x80') + "a run of continuation bytes longer than a stretch",
    };
    for (const std::string& line : cases) {
        const QString whole = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        for (const std::size_t stretch : {1u, 3u, 7u, 1000u}) {
            std::vector<views::LineRows::Stretch> stretches;
            EXPECT_EQ(views::convertInStretches(line, stretch, stretches), whole) << line << " in " << stretch;
            ASSERT_GE(stretches.size(), 2u);
            EXPECT_EQ(stretches.back().column, whole.size());
            EXPECT_EQ(stretches.back().byte, line.size());
            for (std::size_t i = 0; i + 1 < stretches.size(); ++i) {
                const std::string_view bytes = std::string_view(line).substr(stretches[i].byte, stretches[i + 1].byte - stretches[i].byte);
                EXPECT_EQ(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())),
                          whole.mid(stretches[i].column, stretches[i + 1].column - stretches[i].column))
                    << line << " stretch " << i << " of " << stretch;
            }
        }
    }
}
