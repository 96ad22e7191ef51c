#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "platform/print/print_surface.h"

class QPrinterInfo;

namespace platform {

// A document on a printer of the print system, drawn with QPainter at the
// printer's full resolution. The font is the application's user-interface
// font at 8 points; pages are the printer's printable area.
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
    std::unique_ptr<QFontMetrics> metrics_;
    int pagesStarted_ = 0;
};

}  // namespace platform
