/*
 * Tests QtPrintSurface with real Qt painting, on a PDF file in place of a printer. Each test sends
 * text through a TextLayout, ends the document and reads the file back with the pdftotext program,
 * which must be installed. Page and character sizes are saved on the way for the test of the font
 * size.
 */
#include "platform/print/qt_print_surface.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/print/text_layout.h"

namespace platform {
namespace {

class QtPrintSurfaceTest : public ::testing::Test {
protected:
    // Prints `text` through the layout into a PDF file; returns its pages'
    // text as pdftotext reads it (each page ends with a form feed).
    std::string printAndReadBack(const std::string& text) {
        const QString pdf = dir.filePath("out.pdf");
        auto surface = QtPrintSurface::toPdfFile(pdf);
        surface->startDocument("");
        // The sizes are read while the document is open: the font's metrics exist only once
        // startDocument has run.
        pageWidth = surface->pageWidth();
        charHeight = surface->charHeight();
        {
            TextLayout layout(*surface, [] {});
            layout.write(text);
            layout.finish();
        }
        // The PDF is complete only after the painter has ended, so this comes before the reader
        // starts.
        surface->endDocument();
        QProcess reader;
        reader.start("pdftotext", {pdf, "-"});
        reader.waitForFinished(30000);
        return reader.readAllStandardOutput().toStdString();
    }

    QTemporaryDir dir;
    int pageWidth = 0;
    int charHeight = 0;
};

std::string withoutLineBreaks(std::string text) {
    std::erase(text, '\n');
    std::erase(text, '\f');
    return text;
}

TEST_F(QtPrintSurfaceTest, FontIsEightPointsAtThePrintersResolution) {
    printAndReadBack("x\n");
    // A page of about 8 inches holds some 60 lines of 8-point text side by side.
    ASSERT_GT(charHeight, 0);
    // Both values are in device pixels, so their ratio does not depend on the printer's
    // resolution.
    EXPECT_GT(pageWidth / charHeight, 40);
    EXPECT_LT(pageWidth / charHeight, 100);
}

TEST_F(QtPrintSurfaceTest, LongLineContinuesOnFurtherLinesWithEveryCharacter) {
    std::string digits;
    for (int i = 0; i < 60; ++i) digits += "0123456789";
    const std::string read = printAndReadBack(digits + "\n");
    EXPECT_EQ(withoutLineBreaks(read), digits);
    EXPECT_GE(std::count(read.begin(), read.end(), '\n'), 3);
}

TEST_F(QtPrintSurfaceTest, FormFeedStartsAPageAndTheEmptyLastPageIsKept) {
    const std::string read = printAndReadBack("first\fsecond\f");
    // Three pages: "first", "second" and the empty one that the closing form feed starts.
    EXPECT_EQ(std::count(read.begin(), read.end(), '\f'), 3);
    EXPECT_EQ(withoutLineBreaks(read), "firstsecond");
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv) {
    // Set before the application object, which reads it when made; the 0 keeps a value the caller
    // has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The surface takes its font and text colour from the application, so this must exist before a
    // test runs.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
