#pragma once

#include "platform/print/printer.h"

namespace platform {

// The program's printer, on the desktop's print system; made at first use
// and kept until the program ends.
Printer& systemPrinter();

}  // namespace platform
