/*
 * Tests the module-backed source with a search directory that holds no module, where each job must
 * fail with the load error, and with the built module, asked for a printer that does not exist.
 */
#include "platform/print/module_printer_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/print/printer.h"
#include "util/app_error.h"

namespace platform {
namespace {

std::string beginJobError(Printer& printer) {
    try {
        printer.beginJob();
    } catch (const util::AppError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ModulePrinterSource, MissingModuleFailsEachJobWithTheErrorAndLeavesNoJobOpen) {
    std::string empty = (std::filesystem::temp_directory_path() / "veltrask-print.XXXXXX");
    // mkdtemp replaces the X's in place, so from here on the string is the real directory name
    // that the expected message contains.
    ASSERT_NE(::mkdtemp(empty.data()), nullptr);
    Printer printer(std::make_unique<ModulePrinterSource>(
        ProgramModule("print", "Printing", {empty})));
    const std::string expected =
        "Printing is not available: the program's file libveltrask-print.so cannot be loaded "
        "(it is not in " + empty + ")";
    EXPECT_EQ(beginJobError(printer), expected);
    EXPECT_FALSE(printer.printing());
    // Not "Printing in progress": the failed job left nothing behind.
    EXPECT_EQ(beginJobError(printer), expected);
    std::filesystem::remove(empty);
}

TEST(ModulePrinterSource, BuiltModuleAsksThePrintSystem) {
    ModulePrinterSource source;
    // A null answer rather than an exception means that the module was loaded and its source
    // replied.
    EXPECT_EQ(source.openSurface("veltrask-no-such-printer"), nullptr);
}

}  // namespace
}  // namespace platform
