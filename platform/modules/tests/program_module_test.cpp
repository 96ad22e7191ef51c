/*
 * Checks the module loader's lookup and its errors against real files: an empty folder, a file
 * that is no library and the built print module. Each test gets a fresh temporary folder, and
 * errors are compared as the text the user would see. The last test needs the print module built
 * where the default folders find it.
 */
#include "platform/modules/program_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/print/print_module.h"
#include "util/app_error.h"

namespace platform {
namespace {

class ProgramModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrask-mod.XXXXXX");
        // mkdtemp replaces the X's in pattern itself, so folder_ is taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string errorOf(ProgramModule& module, const char* symbol) {
        try {
            // The function type is arbitrary here, since the address is never called.
            module.function<void()>(symbol);
        } catch (const util::AppError& error) {
            return error.what();
        }
        return "no error";
    }

    std::filesystem::path folder_;
};

TEST_F(ProgramModuleTest, MissingModuleNamesTheCapabilityTheFileAndWhereItWasLookedFor) {
    ProgramModule module("print", "Printing", {folder_.string()});
    const std::string expected = "Printing is not available: the program's file "
                                 "libveltrask-print.so cannot be loaded (it is not in " +
                                 folder_.string() + ")";
    EXPECT_EQ(errorOf(module, kNewPrinterSourceSymbol), expected);
    // Nothing is kept of a failed open: the next use tries again and fails the same way.
    EXPECT_EQ(errorOf(module, kNewPrinterSourceSymbol), expected);
}

TEST_F(ProgramModuleTest, DamagedModuleGivesTheLoadersReasonAndTheNextFolderIsNotTried) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the loader opens it.
    std::ofstream(folder_ / "libveltrask-print.so") << "not a library";
    ProgramModule module("print", "Printing",
                         {folder_.string(), ProgramModule::programModuleFolders().front()});
    const std::string error = errorOf(module, kNewPrinterSourceSymbol);
    // Only the start is compared, because what follows the path is the loader's own wording.
    EXPECT_TRUE(error.starts_with("Printing is not available: the program's file "
                                  "libveltrask-print.so cannot be loaded (" +
                                  (folder_ / "libveltrask-print.so").string()))
        << error;
}

TEST_F(ProgramModuleTest, BuiltModuleIsFoundBesideTheProgramAndAnUnknownFunctionIsAnError) {
    ProgramModule module("print", "Printing");
    EXPECT_NE(module.function<NewPrinterSource>(kNewPrinterSourceSymbol), nullptr);
    EXPECT_EQ(errorOf(module, "no_such_function"),
              "Printing is not available: the program's file libveltrask-print.so cannot be "
              "loaded (it lacks no_such_function)");
}

}  // namespace
}  // namespace platform
