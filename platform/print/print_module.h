#pragma once

#include "platform/print/printer_source.h"

// What the print module (libveltrask-print.so) gives the program: the
// printers of the desktop's print system. The caller owns the source.
using NewPrinterSource = platform::PrinterSource*();
inline constexpr const char* kNewPrinterSourceSymbol = "veltrask_new_printer_source";
