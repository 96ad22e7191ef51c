#pragma once

#include <string>
#include <string_view>

namespace platform {

// The size of a run of text in the printing font, in device units.
struct RunExtent {
    int width = 0;
    int height = 0;
};

// What the text device needs of a printer: one document of pages that text
// runs are drawn on, and the font's measurements. Units are the printer's
// pixels, measured from the top left corner of the printable area. Text is
// UTF-8 and never holds control bytes the layout acts on (LF, CR, FF, TAB).
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Throws util::AppError when the printer cannot be drawn on.
    virtual void startDocument(const std::string& name) = 0;
    virtual void endDocument() = 0;
    virtual void startPage() = 0;
    virtual void endPage() = 0;

    // Valid once the document has started.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual int charHeight() const = 0;
    virtual int averageCharWidth() const = 0;
    virtual RunExtent measure(std::string_view run) const = 0;

    // Draws `run` with its top left corner at (x, y).
    virtual void draw(int x, int y, std::string_view run) = 0;
};

}  // namespace platform
