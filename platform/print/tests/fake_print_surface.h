#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_surface.h"
#include "platform/print/printer_source.h"
#include "util/app_error.h"

namespace platform::testing {

// What a fake printer saw. `log` holds "text@x,y" for each run drawn and
// "|" for each page end, separated by spaces.
struct PrintRecord {
    std::string log;
    std::vector<std::string> runs;
    int documentsStarted = 0;
    int documentsEnded = 0;
    std::vector<std::string> documentNames;

    void add(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
};

// A surface with fixed metrics, in units:
// - page 100 x 100 unless given otherwise;
// - ASCII characters 10 wide, but '.' 1 and 'W' 120 (wider than the page);
// - in a multi-byte UTF-8 character the lead byte has no width and each
//   further byte 10, so "é" is 10 wide and "€" 20: a prefix that cuts a
//   character in two measures as if it fitted;
// - a run is 12 high, 20 when it holds '^'; the character height is 15;
// - the average character width is 6, so tab stops stand every 48.
class FakePrintSurface : public PrintSurface {
public:
    explicit FakePrintSurface(PrintRecord& record, int width = 100, int height = 100)
        : record_(record), width_(width), height_(height) {}

    // Runs before each draw; a test may throw from it.
    std::function<void(std::string_view run)> beforeDraw;
    bool failToStart = false;

    void startDocument(const std::string& name) override {
        if (failToStart) throw util::AppError("Printer selected is not valid");
        ++record_.documentsStarted;
        record_.documentNames.push_back(name);
    }
    void endDocument() override { ++record_.documentsEnded; }
    void startPage() override {}
    void endPage() override { record_.add("|"); }

    int pageWidth() const override { return width_; }
    int pageHeight() const override { return height_; }
    int charHeight() const override { return 15; }
    int averageCharWidth() const override { return 6; }

    RunExtent measure(std::string_view run) const override {
        int width = 0;
        for (char c : run) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0xC0) continue;
            width += c == '.' ? 1 : c == 'W' ? 120 : 10;
        }
        return {width, run.find('^') == std::string_view::npos ? 12 : 20};
    }

    void draw(int x, int y, std::string_view run) override {
        if (beforeDraw) beforeDraw(run);
        record_.runs.emplace_back(run);
        record_.add(std::string(run) + "@" + std::to_string(x) + "," + std::to_string(y));
    }

private:
    PrintRecord& record_;
    int width_;
    int height_;
};

// Printers for a Printer under test. Its surfaces write to `record`.
class FakePrinterSource : public PrinterSource {
public:
    explicit FakePrinterSource(PrintRecord& record) : record_(record) {}

    std::optional<std::string> defaultName = "Office";
    bool drawable = true;      // false: openSurface answers null
    bool failToStart = false;  // the surface's document cannot start
    int pageWidth = 100;
    std::function<void(std::string_view)> beforeDraw;

    int lookups = 0;
    std::vector<std::string> opened;

    std::optional<std::string> defaultPrinter() override {
        ++lookups;
        return defaultName;
    }

    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override {
        opened.push_back(printer);
        if (!drawable) return nullptr;
        auto surface = std::make_unique<FakePrintSurface>(record_, pageWidth);
        surface->failToStart = failToStart;
        surface->beforeDraw = beforeDraw;
        return surface;
    }

private:
    PrintRecord& record_;
};

}  // namespace platform::testing
