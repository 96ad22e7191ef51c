#include "views/text_view/text_box_lines.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "views/text_view/rows_ahead.h"
#include "views/text_view/text_view.h"

namespace {

// A box like the program's: wraps at its width, read-only.
struct Box {
    views::TextView edit;
    explicit Box(int width = 400) { edit.resize(width, 171); }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int i = 0; i < views::displayedLineCount(&edit); ++i) {
            out.push_back(views::displayedLine(&edit, i));
        }
        return out;
    }
    std::vector<std::string> linesFromEnd() {
        std::vector<std::string> out;
        views::visitDisplayedLinesFromEnd(&edit, [&](const std::string& l) {
            out.push_back(l);
            return true;
        });
        return out;
    }
};

TEST(DisplayedLines, CountAndReadLinesAsStored) {
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},          // an empty last line is not counted
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},  // but one before it is
        {"a\rb\nc", {"a", "b", "c"}},        // lone CR and lone LF end lines too
        {"\r\n", {""}},
        {"Καλημέρα\r\n", {"Καλημέρα"}},
    };
    for (const auto& [text, lines] : cases) {
        Box box;
        views::setBoxText(&box.edit, text);
        EXPECT_EQ(box.lines(), lines);
        Lines reversed(lines.rbegin(), lines.rend());
        EXPECT_EQ(box.linesFromEnd(), reversed);
    }
}

TEST(SetBoxText, AGrowingTextReadsAsIfSetAfresh) {
    const std::vector<std::string> steps = {
        "a\r\n_____\r",     // ends in a lone CR that the next step turns into CR LF
        "a\r\n_____\r\nb",  // grows
        "a\r\n_____\r\nbc\r\n",
        "X\r\n_____\r\nbc\r\nd",  // an earlier line changed
        "X\r\n_____\r\nbXc\r\nd",  // a character put in the middle
        "X\r\n_____\r\nXc\nd",      // a line break and a character taken out
        "",                       // emptied
        "_____\r\nλ\r\nμ",        // λ and μ share their first byte
        "_____\r\nμ\r\nμ",
        "_____\r\n\xF0\x9F\x94\x94μ\r\nμ",  // two characters for one sequence
        "_____\r\n\xF0\x9F\x94\x95μ\r\nμ",
        "_____\r\n\xF0\x9F\x94\x95\xFFμ\r\nμ",  // a stray byte: the box decodes it
        "_____\r\n\xF0\x9F\x94\x95\xFF\xC3μ\r\nμ!",
        "_____\r\n\xF0\x9F\x94\x95μ\r\nμ!",
    };
    Box growing;
    for (const std::string& text : steps) {
        views::setBoxText(&growing.edit, text);
        Box fresh;
        views::setBoxText(&fresh.edit, text);
        EXPECT_EQ(growing.edit.toPlainText(), fresh.edit.toPlainText()) << text;
        EXPECT_EQ(growing.lines(), fresh.lines()) << text;
    }
}

TEST(SetBoxText, AnOlderEditAndANewBlockAtOnceReadAsIfSetAfresh) {
    const std::string block = "_____\r\nsame words in every block\r\n";
    std::string repeated;
    for (int i = 0; i < 40; ++i) repeated += block;  // the old end recurs everywhere
    const std::vector<std::vector<std::string>> runs = {
        {"a\r\n_____\r\nb\r\n", "A\r\n_____\r\nb\r\n_____\r\nc\r\n"},
        {repeated, std::string("X").append(repeated).append(block),
         std::string("X").append(repeated, 0, 100).append("Y").append(repeated, 100).append(block)},
        {std::string("λ").append(repeated), std::string("μ").append(repeated).append("μ"),
         std::string("μ").append(repeated).append("μμ"), repeated},
        {"_____\r\nend", "_____\r\nEnd_____\r\nend"},  // the old end found again past itself
    };
    for (const auto& run : runs) {
        Box growing;
        for (const std::string& text : run) {
            views::setBoxText(&growing.edit, text);
            Box fresh;
            views::setBoxText(&fresh.edit, text);
            EXPECT_EQ(growing.edit.toPlainText(), fresh.edit.toPlainText()) << text.substr(0, 30);
            EXPECT_EQ(growing.linesFromEnd(), fresh.linesFromEnd()) << text.substr(0, 30);
        }
    }
}

TEST(DisplayedLines, AWrappedLineCountsAsItsPieces) {
    Box box;
    const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
    std::string longLine;
    for (int i = 0; i < 6; ++i) longLine += words;
    views::setBoxText(&box.edit, "short\r\n" + longLine + "\r\nend");
    const auto lines = box.lines();
    ASSERT_GT(lines.size(), 4u) << "the long line was not wrapped";
    EXPECT_EQ(lines.front(), "short");
    EXPECT_EQ(lines.back(), "end");
    std::string joined;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, longLine) << "the pieces put together give the line back";

    // A word longer than the width is broken inside the word.
    Box narrow(120);
    views::setBoxText(&narrow.edit, std::string(200, 'x'));
    EXPECT_GT(narrow.lines().size(), 2u);
}

// Runs of the list's lines, each put on top in its turn: the last run given
// ends on top, each row the list wraps a line into a line of its own.
TEST(PutLastLinesOnTop, PutsEachRunBeforeTheLastLinesItSkips) {
    Box list(120);
    Box alert(400);
    const std::string wide = "wrapped words wrapped words wrapped words";
    views::setBoxText(&list.edit, "old\r\n_____\r\nb1\r\n" + wide + "\r\n_____\r\nc1\r\nc2\r\n");
    views::setBoxText(&alert.edit, "before");
    const std::vector<std::string> listRows = list.lines();
    ASSERT_GT(listRows.size(), 7u) << "the wide line was not wrapped";

    // b1 and the wide line, then c1 and c2.
    views::putLastLinesOnTop(&list.edit, {{2, 3}, {2, 0}}, &alert.edit);
    std::vector<std::string> expected = {"c1", "c2"};
    expected.insert(expected.end(), listRows.begin() + 2, listRows.end() - 3);
    expected.push_back("before");
    EXPECT_EQ(alert.lines(), expected);
    EXPECT_EQ(expected[2], "b1");

    views::putLastLinesOnTop(&list.edit, {{5, 6}, {0, 0}}, &alert.edit);  // one line lies before
    EXPECT_EQ(alert.lines().front(), "old");
    EXPECT_EQ(alert.lines()[1], "c1");
}

// Large runs share the list's bytes, small ones are gathered: either way
// each comes out whole and in its place.
TEST(PutLastLinesOnTop, LargeAndSmallRunsKeepTheirOrder) {
    views::TextView list;
    list.resize(400, 171);
    const std::string big(100 * 1024, 'w');
    views::setBoxText(&list, "a\r\n_____\r\n" + big + "\r\n_____\r\nb\r\n_____\r\nc\r\n");
    Box alert;
    views::putLastLinesOnTop(&list, {{1, 6}, {1, 4}, {1, 2}, {1, 0}}, &alert.edit);
    ASSERT_EQ(alert.edit.lineCount(), 5) << "four lines and the empty one after the last break";
    EXPECT_EQ(alert.edit.lineBytes(0), "c");
    EXPECT_EQ(alert.edit.lineBytes(1), "b");
    EXPECT_EQ(alert.edit.lineBytes(2), big);
    EXPECT_EQ(alert.edit.lineBytes(3), "a");
}

// A list whose lines lie in more than one part gives a run across them in order.
TEST(PutLastLinesOnTop, TakesARunAcrossTheListsParts) {
    views::TextView list;
    list.resize(400, 171);
    views::setBoxText(&list, "c\r\nd\r\n_____\r\n");
    list.insertAtTop(views::LineText::fromText("a\nb\n"), 1);  // a part of its own
    Box alert;
    views::putLastLinesOnTop(&list, {{3, 1}}, &alert.edit);
    EXPECT_EQ(alert.lines(), (std::vector<std::string>{"b", "c", "d"}));
}

// A large block on top shares the list's bytes while the list holds them.
// Once the list's text is replaced the block keeps a copy of its own bytes,
// not the whole replaced text (a block of megabytes gets it from a worker),
// and that copy is made once.
TEST(PutLastLinesOnTop, ABlockKeepsOnlyItsOwnBytesOnceTheListsTextIsReplaced) {
    for (const std::size_t size : {200 * 1024, 3 * 1024 * 1024}) {
        SCOPED_TRACE(size);
        views::TextView list;
        list.resize(400, 171);
        const std::string older(size * 3 / 4, 'o');
        const std::string big(size, 'w');
        views::setBoxText(&list, older + "\r\n_____\r\n" + big + "\r\n");
        const views::LineText firstText = list.parts().front();
        Box alert;
        views::putLastLinesOnTop(&list, {{1, 0}}, &alert.edit);
        ASSERT_EQ(alert.edit.parts().size(), 1u);
        EXPECT_TRUE(alert.edit.parts().front().sharesBytesWith(firstText)) << "copied while the list holds it";

        views::setBoxText(&list, older + "\r\n_____\r\nsmall\r\n");
        views::putLastLinesOnTop(&list, {{1, 0}}, &alert.edit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alert.edit.parts().back().sharesALargerText(); }, 20000));
        const std::vector<views::LineText> parts = alert.edit.parts();
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_FALSE(parts.back().sharesBytesWith(firstText));
        EXPECT_EQ(parts.back().bytes(), big + "\n");
        EXPECT_EQ(alert.edit.lineBytes(0), "small");
        EXPECT_EQ(alert.edit.lineBytes(1), big);

        // Its copy is its own from now on: a later alert copies it no more.
        views::setBoxText(&list, "_____\r\nlatest\r\n");
        views::putLastLinesOnTop(&list, {{1, 0}}, &alert.edit);
        QCoreApplication::processEvents();
        EXPECT_TRUE(alert.edit.parts().back().sharesBytesWith(parts.back()));
    }
}

// The main window is hidden until the first alert shows it: its box takes
// its width before the block is laid out, so the block is not laid out at
// a width it never shows.
TEST(PutLastLinesOnTop, AHiddenWindowsBoxTakesItsWidthFirst) {
    QWidget window;
    auto* alert = new views::TextView(&window);
    alert->setGeometry(0, 29, 400, 171);
    Box list(400);
    views::setBoxText(&list.edit, "_____\r\n" + std::string(1 << 20, 'w') + "\r\n");
    views::putLastLinesOnTop(&list.edit, {{1, 0}}, alert);
    alert->scrollToTop();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(alert->textWidth(), list.edit.textWidth());
    EXPECT_EQ(alert->lineBytes(0).size(), std::size_t{1} << 20);
}

TEST(DisplayedLines, WalkingFromTheEndLaysOutOnlyWhatItVisits) {
    Box box;
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "an older line that is long enough to be wrapped twice maybe\r\n";
    text += "_____\r\nnewest";
    views::setBoxText(&box.edit, text);
    std::vector<std::string> seen;
    views::visitDisplayedLinesFromEnd(&box.edit, [&](const std::string& l) {
        seen.push_back(l);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"newest", "_____"}));
    // Lines far from the end were never laid out.
    EXPECT_LT(box.edit.linesLaidOut(), 100u);
}

// A word wider than the box is broken inside itself; every other break,
// on its line and on the others, falls at a word boundary, as the toolkit's
// own text box breaks them. The rows read back join to the line.
TEST(DisplayedLines, ALongWordBreaksOnlyItselfAndTheOtherLinesBreakAtWords) {
    std::string unbroken;
    for (int i = 0; i < 64 * 1024; ++i) unbroken += static_cast<char>('a' + i % 26);
    const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
    const std::string lines[] = {words + words + words, unbroken, words + unbroken + " " + words};
    Box box;
    std::string text = "_____\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    views::setBoxText(&box.edit, text);
    box.edit.settleWidth();
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[i];
        const QString shown = box.edit.lineText(i + 1);
        const auto starts = box.edit.pieceStarts(i + 1);
        EXPECT_GT(starts->size(), 1u) << "line " << i << " is not wrapped";
        std::string joined;
        for (std::size_t r = 0; r < starts->size(); ++r) {
            joined += views::TextView::pieceOf(shown, *starts, static_cast<int>(r)).toString().toStdString();
            if (r == 0) continue;
            const auto at = static_cast<std::size_t>((*starts)[r]);
            const bool atWord = line[at - 1] == ' ';
            const bool insideTheRun = line[at - 1] != ' ' && line[at] != ' ' &&
                                      line.find(unbroken.substr(0, 26)) != std::string::npos &&
                                      at > line.find(unbroken.substr(0, 26)) &&
                                      at < line.find(unbroken.substr(0, 26)) + unbroken.size();
            EXPECT_TRUE(atWord || insideTheRun) << "line " << i << " breaks mid-word at " << at;
        }
        EXPECT_EQ(joined, line);
    }
}

}  // namespace

namespace background {

// A history of numbered blocks, at least `bytes` long: large enough to be
// prepared in the background.
std::string history(std::size_t bytes, const std::string& first = "first") {
    std::string text = "_____ " + first + "\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        text += "_____ block " + std::to_string(n) + "\r\nwords in a line that wraps at the width of "
                "the box, with a few more words to make it wrap.\r\n";
    }
    return text;
}

// Gives the box a text in the background and waits until it is shown.
void setAndWait(views::TextView* box, std::string text) {
    bool shown = false;
    views::setBoxTextInBackground(box, std::move(text), [&] { shown = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 20000));
}

TEST(SetBoxTextInBackground, ReadsAsIfSetOnTheSpotWhetherRebuiltOrGrown) {
    const std::string big = history(views::kBackgroundFrom + 1000);
    const std::vector<std::string> steps = {
        big,                                   // first: a new document
        big + "_____ newer\r\nλ line\r",       // grows
        big + "_____ newer\r\nλ line\r\nmore",  // grows across the lone CR
        "_____ FIRST" + big.substr(11) + "_____ newer\r\nλ line\r\nmore",  // an older line edited
        history(views::kBackgroundFrom + 5000, "edited") + "_____\r\nlast",  // rebuilt
        "_____\r\nshort",                      // a short text is put in at once
    };
    Box background;
    for (const std::string& text : steps) {
        setAndWait(&background.edit, text);
        Box onTheSpot;
        views::setBoxText(&onTheSpot.edit, text);
        EXPECT_EQ(background.edit.toPlainText(), onTheSpot.edit.toPlainText())
            << text.substr(0, 20) << " of " << text.size();
        EXPECT_EQ(background.linesFromEnd(), onTheSpot.linesFromEnd());
    }
}

// A long last line is laid out on a worker: scrolling to the end then lays
// out nothing more here, and shows what a box that laid it out itself shows.
TEST(SetBoxTextInBackground, ALongLastLineIsLaidOutAheadAsTheBoxWouldLayItOut) {
    std::string text = history(views::kBackgroundFrom) + "_____\r\n";
    for (int i = 0; text.size() < 2 * views::kBackgroundFrom + (1 << 20); ++i) text += "wörd" + std::to_string(i) + " ";
    Box ahead;
    setAndWait(&ahead.edit, text);
    ASSERT_TRUE(QTest::qWaitFor([] { return views::rowsAheadUnfinished() == 0; }, 60000));
    const std::uint64_t before = ahead.edit.linesLaidOut();
    ahead.edit.scrollToEnd();
    ahead.edit.show();
    EXPECT_EQ(ahead.edit.linesLaidOut(), before) << "the long line was laid out again here";

    Box itself;
    views::setBoxText(&itself.edit, text);
    itself.edit.scrollToEnd();
    itself.edit.show();
    EXPECT_EQ(ahead.edit.piecesInView(), itself.edit.piecesInView());
    EXPECT_EQ(ahead.edit.verticalScrollBar()->maximum(), itself.edit.verticalScrollBar()->maximum());
}

// While a long line's rows are on their way from a worker the box lays out
// only a page's worth of them; what comes back, or the worker giving up,
// shows the end as a box that laid the line out itself.
TEST(SetBoxTextInBackground, ABoxAwaitingRowsFromAWorkerLaysOutOnlyAPageMeanwhile) {
    std::string text = "_____\r\n";
    for (int i = 0; text.size() < (1 << 20); ++i) text += (i % 500 ? "wörd" : "\xF0\x9F\x98\x80") + std::to_string(i) + " ";
    Box itself;
    views::setBoxText(&itself.edit, text);
    itself.edit.scrollToEnd();
    itself.edit.show();
    const QStringList end = itself.edit.piecesInView();

    for (const bool handedIn : {true, false}) {
        Box box;
        views::setBoxText(&box.edit, text);
        box.edit.settleWidth();
        const auto wanted = box.edit.lastLineToLayOut(0);
        ASSERT_TRUE(wanted);
        box.edit.expectRowsAhead(7, wanted->part, wanted->line, wanted->geometry.width);
        box.edit.scrollToEnd();
        box.edit.show();
        // The caret at the end is brought into view without laying out the rest.
        const views::TextView::Point last = box.edit.caret();
        box.edit.select(last, last);
        const QStringList meanwhile = box.edit.piecesInView();
        ASSERT_FALSE(meanwhile.isEmpty());
        EXPECT_NE(meanwhile.back(), end.back());
        EXPECT_LT(box.edit.pieceStarts(wanted->line)->size(), 1000u) << "the whole line was laid out here";

        const std::string_view bytes = wanted->text.line(wanted->line);
        const QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        std::optional<views::LineRows> rows;
        if (handedIn) {
            // Converted in small stretches: the rows shown convert alone.
            rows = views::layOutLine(line, box.edit.rowGeometry());
            views::convertInStretches(bytes, 4096, rows->stretches);
        }
        box.edit.adoptRows(7, wanted->part, wanted->line, wanted->geometry.width, std::move(rows));
        EXPECT_EQ(box.edit.piecesInView(), end) << (handedIn ? "handed in" : "given up");
        EXPECT_EQ(box.edit.verticalScrollBar()->maximum(), itself.edit.verticalScrollBar()->maximum());
    }
}

TEST(SetBoxTextInBackground, ALaterTextReplacesOneStillBeingPrepared) {
    Box box;
    bool firstShown = false;
    const std::string before = box.edit.toPlainText().toStdString();
    views::setBoxTextInBackground(&box.edit, history(views::kBackgroundFrom * 4),
                                 [&] { firstShown = true; });
    EXPECT_EQ(box.edit.toPlainText().toStdString(), before) << "the box waits for the new text";
    setAndWait(&box.edit, history(views::kBackgroundFrom, "second"));
    views::setBoxText(&box.edit, "_____\r\nthird");  // given at once: replaces any pending one
    // Let a first text that is still being made come back, if it would.
    ASSERT_TRUE(QTest::qWaitFor([] { return views::backgroundTextsUnfinished() == 0; }, 20000));
    EXPECT_FALSE(firstShown);
    EXPECT_EQ(box.edit.toPlainText(), "_____\nthird");
}

TEST(SetBoxTextInBackground, ABoxGoneMeanwhileIsLeftAlone) {
    bool shown = false;
    {
        Box box;
        views::setBoxTextInBackground(&box.edit, history(views::kBackgroundFrom),
                                     [&] { shown = true; });
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return views::backgroundTextsUnfinished() == 0; }, 20000));
    EXPECT_FALSE(shown);
}

}  // namespace background
