#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <memory>
#include <string>

#include "platform/print/print_surface.h"

class QPrinterInfo;

namespace platform {

// A document on a printer of the print system, drawn with QPainter at the
// printer's full resolution. The font is the application's user-interface
// font at 8 points; pages are the printer's printable area. The document is
// drawn into a PDF file with the printer's page layout and handed to the
// print system when it ends, so that a job the print system refuses is
// reported, not taken for printed.
class QtPrintSurface : public PrintSurface {
public:
    explicit QtPrintSurface(const QPrinterInfo& printer);

    // The same surface on a PDF file in place of a printer.
    static std::unique_ptr<QtPrintSurface> toPdfFile(const QString& path);

    void startDocument(const std::string& name) override;
    void endDocument() override;
    void startPage() override;
    void endPage() override;

    int pageWidth() const override;
    int pageHeight() const override;
    int charHeight() const override;
    int averageCharWidth() const override;
    RunExtent measure(std::string_view run) const override;
    void draw(int x, int y, std::string_view run) override;

private:
    QtPrintSurface();

    QPrinter printer_;
    QPainter painter_;
    std::string printerName_;  // empty when drawing to a PDF file only
    std::unique_ptr<QTemporaryFile> spoolFile_;
    std::unique_ptr<QFontMetrics> metrics_;
    int pagesStarted_ = 0;
};

}  // namespace platform
