#include "views/printing.h"

#include <string>

#include "platform/print/system_printer.h"
#include "platform/print/text_device.h"
#include "views/text_view/displayed_lines.h"

namespace views {

void printTextBoxLines(TextView* box) {
    printTextBoxLines(box, platform::systemPrinter());
}

// The job handles events while it runs (see platform::TextDevice), and an
// alert may insert lines at the top of the box meanwhile. The reader gives
// the lines as they stood when the press started, no line twice, none left
// out, and lays each out only as it is printed: no stretch of the pass
// holds the user interface for long.
void printTextBoxLines(TextView* box, platform::Printer& printer) {
    platform::TextDevice device;
    device.assign(printer);
    device.openForWriting();
    try {
        DisplayedLineReader lines(box);
        for (std::string line; lines.next(line);) {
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
