#include "views/printing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/print/system_printer.h"
#include "platform/print/text_device.h"
#include "views/text_view/text_box_lines.h"

namespace views {
namespace {

// The job handles events while it runs, and an alert may insert lines at
// the top of the box meanwhile. Copying the lines first prints the box as
// it stood when the press started: no line twice, none left out.
std::vector<std::string> linesAsTheyStand(TextView* box) {
    std::vector<std::string> lines;
    views::visitDisplayedLinesFromEnd(box, [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    std::reverse(lines.begin(), lines.end());
    return lines;
}

}  // namespace

void printTextBoxLines(TextView* box) {
    printTextBoxLines(box, platform::systemPrinter());
}

void printTextBoxLines(TextView* box, platform::Printer& printer) {
    platform::TextDevice device;
    device.assign(printer);
    device.openForWriting();
    try {
        for (const std::string& line : linesAsTheyStand(box)) {
            device.write(line);
            device.writeLineEnd();
        }
    } catch (...) {
        device.close();
        throw;
    }
    device.close();
}

}  // namespace views
