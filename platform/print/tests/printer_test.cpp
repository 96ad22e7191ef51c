/*
 * Tests the job rules of Printer by driving it through a TextDevice, as printing code would. The
 * fixture puts a fake source under the Printer; tests change that source's settings between jobs
 * and then read its counters and the shared record of what was drawn. Settings take effect at the
 * next openSurface, since each surface copies them when it is made.
 */
#include "platform/print/printer.h"

#include <gtest/gtest.h>

#include "platform/print/tests/fake_print_surface.h"
#include "platform/print/text_device.h"
#include "util/app_error.h"

namespace platform {
namespace {

using testing::FakePrinterSource;
using testing::PrintRecord;

class PrinterTest : public ::testing::Test {
protected:
    PrinterTest() {
        auto source = std::make_unique<FakePrinterSource>(record);
        // The plain pointer is taken before the move hands ownership to the Printer, and it is
        // valid only while that Printer lives.
        this->source = source.get();
        printer = std::make_unique<Printer>(std::move(source));
    }

    // One job with one line, as the print pass makes it.
    void printOneLine() {
        TextDevice device([] {});
        device.assign(*printer);
        device.openForWriting();
        device.write("line");
        device.writeLineEnd();
        device.close();
    }

    // Tries to start a job on a device of its own and returns the text of the error, so a test can
    // compare the exact message.
    std::string startErrorMessage() {
        TextDevice device([] {});
        device.assign(*printer);
        try {
            device.openForWriting();
        } catch (const util::AppError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Declared before the printer, and so destroyed after it, because the fake source and its
    // surfaces keep a reference to this record.
    PrintRecord record;
    FakePrinterSource* source;
    std::unique_ptr<Printer> printer;
};

TEST_F(PrinterTest, AJobIsOneUnnamedDocumentOnTheDefaultPrinter) {
    printOneLine();
    EXPECT_EQ(source->opened, std::vector<std::string>{"Office"});
    EXPECT_EQ(record.documentNames, std::vector<std::string>{""});
    EXPECT_EQ(record.documentsEnded, 1);
    EXPECT_EQ(record.log, "line@0,0 |");
    EXPECT_FALSE(printer->printing());
}

TEST_F(PrinterTest, WithoutADefaultPrinterNothingStartsAndTheNextJobLooksAgain) {
    source->defaultName.reset();
    EXPECT_EQ(startErrorMessage(), "There is no default printer currently selected");
    EXPECT_FALSE(printer->printing());
    EXPECT_EQ(record.documentsStarted, 0);
    EXPECT_TRUE(source->opened.empty());

    source->defaultName = "Office";
    printOneLine();
    // One lookup failed and one succeeded: the failure was not remembered as a choice.
    EXPECT_EQ(source->lookups, 2);
    EXPECT_EQ(record.documentsEnded, 1);
}

TEST_F(PrinterTest, APrinterThatCannotBeDrawnOnIsNotValid) {
    source->drawable = false;
    EXPECT_EQ(startErrorMessage(), "Printer selected is not valid");
    EXPECT_FALSE(printer->printing());

    source->drawable = true;
    source->failToStart = true;
    EXPECT_EQ(startErrorMessage(), "Printer selected is not valid");
    EXPECT_FALSE(printer->printing());
    // The fake throws before it counts the document, so neither refusal leaves a started one
    // behind.
    EXPECT_EQ(record.documentsStarted, 0);

    source->failToStart = false;
    printOneLine();
    EXPECT_EQ(record.documentsEnded, 1);
}

TEST_F(PrinterTest, ThePrinterChosenFirstIsKeptWhenTheDefaultChanges) {
    printOneLine();
    source->defaultName = "Lab";
    printOneLine();
    EXPECT_EQ(source->lookups, 1);
    // The name is kept but the surface is not: each job opens a new one, here on "Office" although
    // the default is now "Lab".
    EXPECT_EQ(source->opened, (std::vector<std::string>{"Office", "Office"}));
}

TEST_F(PrinterTest, ASecondJobIsRefusedWhileOneRuns) {
    TextDevice first([] {});
    first.assign(*printer);
    first.openForWriting();
    // The refusal comes before any surface is opened, so the first job's document and its flag are
    // left as they were.
    EXPECT_EQ(startErrorMessage(), "Printing in progress");
    EXPECT_TRUE(printer->printing());
    first.write("still mine");
    first.close();
    EXPECT_EQ(record.documentsStarted, 1);
    EXPECT_EQ(record.log, "still mine@0,0 |");
    EXPECT_FALSE(printer->printing());
}

TEST_F(PrinterTest, ClosingEndsTheJobEvenWhenTheLastTextFailsToPrint) {
    source->beforeDraw = [](std::string_view) { throw util::AppError("paper jam"); };
    TextDevice device([] {});
    device.assign(*printer);
    device.openForWriting();
    device.write("pending");  // no line end: laid out only when closing
    EXPECT_THROW(device.close(), util::AppError);
    // endJob still runs after the failed draw, and it clears the flag by moving the surface out
    // before ending the document.
    EXPECT_EQ(record.documentsEnded, 1);
    EXPECT_FALSE(printer->printing());
}

}  // namespace
}  // namespace platform
