/*
 * Prints boxes of text through a printer whose source is a fake, then compares the recorded runs,
 * log and document counts with what the box displays. The fixture is made anew for each test, but
 * the error list lives on the one application object and so is cleared in the constructor. Zero
 * timers stand in for events that arrive during a job: the print pass handles them itself, as the
 * tests run no event loop.
 */
#include "views/printing.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "platform/print/printer.h"
#include "platform/print/tests/fake_print_surface.h"
#include "util/app_error.h"
#include "views/tests/error_catching_app.h"
#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace views {
namespace {

using platform::testing::FakePrinterSource;
using platform::testing::PrintRecord;

class PrintingTest : public ::testing::Test {
protected:
    PrintingTest() {
        auto fake = std::make_unique<FakePrinterSource>(record);
        fake->pageWidth = 1'000'000;  // the box's lines print one printed line each
        // Taken before the move below gives the fake to the printer; the pointer holds only as
        // long as the printer lives.
        source = fake.get();
        printer = std::make_unique<platform::Printer>(std::move(fake));
        box.resize(200, 120);
        errorCatchingApp()->errors.clear();
    }

    std::vector<std::string> displayedLines() {
        std::vector<std::string> lines;
        for (int i = 0; i < views::displayedLineCount(&box); ++i) {
            lines.push_back(views::displayedLine(&box, i));
        }
        return lines;
    }

    // Declared before printer and so destroyed after it, because the printer's fake source records
    // into it.
    PrintRecord record;
    FakePrinterSource* source;
    std::unique_ptr<platform::Printer> printer;
    views::TextView box;
};

TEST_F(PrintingTest, PrintsEveryDisplayedLineInOrderWithWrappedPiecesAsLines) {
    views::setBoxText(&box,
                     "newest block\r\n"
                     "a message line long enough to wrap in a box two hundred pixels wide\r\n"
                     "\r\n"
                     "older block\r\n");
    const std::vector<std::string> lines = displayedLines();
    ASSERT_GT(lines.size(), 4u) << "the long line should wrap";

    printTextBoxLines(&box, *printer);

    std::vector<std::string> printed = record.runs;
    // The blank line draws nothing.
    std::vector<std::string> expected;
    for (const auto& line : lines) {
        if (!line.empty()) expected.push_back(line);
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(record.documentsStarted, 1);
    EXPECT_EQ(record.documentsEnded, 1);
    EXPECT_FALSE(printer->printing());
}

// A line of many pieces, read a stretch at a time past its first
// conversion, and a block shown as a wider box's rows print as the box
// displays them.
TEST_F(PrintingTest, ALongLineAndABlockOfAnotherWidthPrintAsDisplayed) {
    std::string longLine;
    // Stops just past 204800 bytes, so the reader converts about 65536 bytes, then about 131072,
    // then the whole line. The two-byte letter lets a cut fall inside a character, which the
    // reader must step back from.
    for (int i = 0; longLine.size() < 200 * 1024; ++i) longLine += "wörd" + std::to_string(i) + " ";
    views::setBoxText(&box, "older\r\n" + longLine + "\r\nlast");
    // The block's rows are first found at width 400, then broken again at the narrower width of
    // this box.
    box.insertAtTop(views::LineText::fromText("a block the message list wrapped at its own width, wider than this box\n"), 400);
    std::vector<std::string> lines;
    // Lines come last to first, so inserting each at the front restores the order in which they
    // print.
    views::visitDisplayedLinesFromEnd(&box, [&](const std::string& line) {
        if (!line.empty()) lines.insert(lines.begin(), line);
        return true;
    });
    ASSERT_GT(lines.size(), 1000u) << "the long line should wrap into many pieces";

    printTextBoxLines(&box, *printer);
    EXPECT_EQ(record.runs, lines);
}

TEST_F(PrintingTest, EmptyBoxMakesAJobOfOneEmptyPage) {
    printTextBoxLines(&box, *printer);
    // The page mark stands alone: no run was drawn before it.
    EXPECT_EQ(record.log, "|");
    EXPECT_EQ(record.documentsEnded, 1);
}

TEST_F(PrintingTest, WithoutADefaultPrinterNothingPrintsAndTheNextPressTriesAgain) {
    views::setBoxText(&box, "one\r\n");
    source->defaultName.reset();
    try {
        printTextBoxLines(&box, *printer);
        FAIL() << "the press went through without a printer";
    } catch (const util::AppError& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
    EXPECT_FALSE(printer->printing());
    EXPECT_EQ(record.documentsStarted, 0);

    source->defaultName = "Office";
    // The same printer object serves again, and the log below holds this press only, so the
    // refused one left nothing behind.
    printTextBoxLines(&box, *printer);
    EXPECT_EQ(record.log, "one@0,0 |");
}

// The job handles events as it goes: a second press arriving then is
// refused, and the first job goes on to its end.
TEST_F(PrintingTest, ASecondPressDuringAJobIsRefusedAndTheFirstJobCompletes) {
    views::setBoxText(&box, "one\r\ntwo\r\nthree\r\n");
    int secondPresses = 0;
    // Fires inside the print call below, the first place where events are handled. The guard stops
    // the second press's error at the handler's boundary and passes it to the application object,
    // so it does not unwind through the first job.
    QTimer::singleShot(0, util::guarded([&] {
                           ++secondPresses;
                           printTextBoxLines(&box, *printer);
                       }));
    printTextBoxLines(&box, *printer);

    EXPECT_EQ(secondPresses, 1);
    EXPECT_EQ(errorCatchingApp()->errors, std::vector<std::string>{"Printing in progress"});
    EXPECT_EQ(record.runs, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(record.documentsStarted, 1);
    EXPECT_EQ(record.documentsEnded, 1);
    EXPECT_FALSE(printer->printing());
}

// An alert may put a new block at the top of the box while the job runs;
// the job prints the lines as they stood when the press started.
TEST_F(PrintingTest, LinesInsertedDuringAJobNeitherShowNorShiftThePrintedLines) {
    views::setBoxText(&box, "one\r\ntwo\r\nthree\r\n");
    QTimer::singleShot(0, [&] { views::setBoxText(&box, "new\r\none\r\ntwo\r\nthree\r\n"); });
    printTextBoxLines(&box, *printer);
    EXPECT_EQ(record.runs, (std::vector<std::string>{"one", "two", "three"}));
    // Shows that the timer did run during the job; otherwise the check above would prove nothing.
    EXPECT_EQ(views::displayedLine(&box, 0), "new");
}

TEST_F(PrintingTest, AFailureWhileWritingEndsTheJobBeforeItIsReported) {
    views::setBoxText(&box, "one\r\ntwo\r\nthree\r\n");
    // Throws before the run is recorded, so only the first line remains in the record, and the
    // print pass must close the device before the error reaches the test.
    source->beforeDraw = [](std::string_view run) {
        if (run == "two") throw util::AppError("paper jam");
    };
    EXPECT_THROW(printTextBoxLines(&box, *printer), util::AppError);
    EXPECT_EQ(record.runs, std::vector<std::string>{"one"});
    EXPECT_EQ(record.documentsEnded, 1);
    EXPECT_FALSE(printer->printing());

    // The record keeps adding up over both jobs, hence two documents ended after this press.
    source->beforeDraw = nullptr;
    printTextBoxLines(&box, *printer);
    EXPECT_EQ(record.documentsEnded, 2);
}

}  // namespace
}  // namespace views
