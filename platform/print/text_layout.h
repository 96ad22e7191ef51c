#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/print/print_surface.h"

namespace platform {

// Lays written text out on the pages of a surface, as a line printer would:
// LF starts a new line, FF a new page, TAB moves to the next tab stop, CR
// does nothing, and text runs that reach the right edge continue on the next
// line, broken at a character. The pen starts at the top left of the first
// page, which the constructor starts; finish() ends the last page.
class TextLayout {
public:
    // `progress` runs after every new line and every new page.
    TextLayout(PrintSurface& surface, std::function<void()> progress);

    // Collects text; it is laid out at each LF, at FF, when enough has
    // collected, and at finish(). A UTF-8 character is never cut in two,
    // even when a write ends inside it.
    void write(std::string_view bytes);

    // Lays out what is still pending and ends the current page.
    void finish();

    // Bytes collected before they are laid out regardless of line ends.
    static constexpr std::size_t kPendingLimit = 1024;

private:
    void layOutPending(bool whole);
    void layOut(std::string_view text);
    void drawRun(std::string_view run);
    std::size_t fittingLength(std::string_view run) const;
    void tab();
    void newLine();
    void newPage();

    PrintSurface& surface_;
    std::function<void()> progress_;
    const int pageWidth_;
    const int pageHeight_;
    const int charHeight_;
    const int tabWidth_;
    int x_ = 0;
    int y_ = 0;
    int lineHeight_ = 0;
    std::string pending_;
};

}  // namespace platform
