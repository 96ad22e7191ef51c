#include "platform/print/text_layout.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kFormFeed = '\f';
constexpr char kTab = '\t';

constexpr int kTabStopChars = 8;
constexpr int kTabMinimumAdvance = 2;
constexpr int kLineSpacing = 2;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isControl(char c) {
    return c == kLineFeed || c == kCarriageReturn || c == kFormFeed || c == kTab;
}

// Byte offsets just past each character of `run`.
std::vector<std::size_t> characterEnds(std::string_view run) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= run.size(); ++i) {
        if (i == run.size() || !isContinuationByte(run[i])) ends.push_back(i);
    }
    return ends;
}

}  // namespace

TextLayout::TextLayout(PrintSurface& surface, std::function<void()> progress)
    : surface_(surface),
      progress_(std::move(progress)),
      pageWidth_(surface.pageWidth()),
      pageHeight_(surface.pageHeight()),
      charHeight_(surface.charHeight()),
      tabWidth_(kTabStopChars * std::max(1, surface.averageCharWidth())) {
    surface_.startPage();
}

void TextLayout::write(std::string_view bytes) {
    pending_.append(bytes);
    const std::size_t lastBreak = pending_.find_last_of("\n\f");
    if (lastBreak != std::string::npos) {
        const std::string complete = pending_.substr(0, lastBreak + 1);
        pending_.erase(0, lastBreak + 1);
        layOut(complete);
    }
    if (pending_.size() >= kPendingLimit) layOutPending(false);
}

void TextLayout::finish() {
    layOutPending(true);
    surface_.endPage();
}

// Unless `whole`, the last character stays pending: it may still be
// incomplete, its remaining bytes coming with the next write.
void TextLayout::layOutPending(bool whole) {
    std::size_t cut = pending_.size();
    if (!whole) {
        std::size_t lastStart = pending_.size();
        while (lastStart > 0 && isContinuationByte(pending_[lastStart - 1])) --lastStart;
        if (lastStart > 0) cut = lastStart - 1;
        if (cut == 0) cut = pending_.size();
    }
    const std::string text = pending_.substr(0, cut);
    pending_.erase(0, cut);
    layOut(text);
}

void TextLayout::layOut(std::string_view text) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isControl(c)) continue;
        drawRun(text.substr(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
            case kLineFeed:
                newLine();
                break;
            case kFormFeed:
                newPage();
                break;
            case kTab:
                tab();
                break;
            default:  // CR leaves the pen where it is.
                break;
        }
    }
    drawRun(text.substr(runStart));
}

void TextLayout::drawRun(std::string_view run) {
    while (!run.empty()) {
        std::size_t length = fittingLength(run);
        if (length == 0) {
            if (x_ > 0) {
                newLine();
                continue;
            }
            // Not even one character fits on an empty line: print it cut off
            // by the edge rather than start new lines for ever.
            length = characterEnds(run).front();
        }
        const std::string_view piece = run.substr(0, length);
        const RunExtent extent = surface_.measure(piece);
        surface_.draw(x_, y_, piece);
        lineHeight_ = std::max(lineHeight_, extent.height + kLineSpacing);
        run.remove_prefix(length);
        if (run.empty()) {
            x_ += extent.width;
        } else {
            newLine();
        }
    }
}

// The byte length of the longest run prefix, whole characters only, that
// fits between the pen and the right edge.
std::size_t TextLayout::fittingLength(std::string_view run) const {
    auto fits = [&](std::size_t length) {
        return x_ + surface_.measure(run.substr(0, length)).width <= pageWidth_;
    };
    if (fits(run.size())) return run.size();
    const std::vector<std::size_t> ends = characterEnds(run);
    // ends.back() does not fit; find the first end that does not.
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(ends[mid])) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low == 0 ? 0 : ends[low - 1];
}

void TextLayout::tab() {
    const int wanted = x_ + kTabMinimumAdvance;
    const int stop = (wanted + tabWidth_ - 1) / tabWidth_ * tabWidth_;
    if (stop > pageWidth_) {
        newLine();
    } else {
        x_ = stop;
    }
}

void TextLayout::newLine() {
    const int finished = lineHeight_;
    x_ = 0;
    y_ += finished > 0 ? finished : charHeight_;
    lineHeight_ = 0;
    if (y_ > pageHeight_ - 2 * finished) {
        newPage();
    } else {
        progress_();
    }
}

void TextLayout::newPage() {
    surface_.endPage();
    surface_.startPage();
    x_ = 0;
    y_ = 0;
    progress_();
}

}  // namespace platform
