/*
 * Makes the Qt printer source behind an unmangled C name, so that it can be looked up by string.
 */
#include "platform/print/print_module.h"

#include "platform/print/qt_printer_source.h"

extern "C" platform::PrinterSource* veltrask_new_printer_source() {
    return new platform::QtPrinterSource();
}
