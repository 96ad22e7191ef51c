/*
 * Opens a shared library from the first folder that has it and looks functions up in it. The first
 * request opens the library and the handle is kept, so later requests go straight to the symbol. A
 * missing file, a failed load and an unknown symbol all leave through one function that throws.
 */
#include "platform/modules/program_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/files/executable_path.h"
#include "util/app_error.h"

namespace platform {

ProgramModule::ProgramModule(std::string name, std::string capability,
                             std::vector<std::string> folders)
    : name_(std::move(name)), capability_(std::move(capability)), folders_(std::move(folders)) {}

std::vector<std::string> ProgramModule::programModuleFolders() {
    const std::string exe = runningExecutablePath();
    const std::string folder = exe.substr(0, exe.rfind('/'));
    return {folder, folder + "/../" VELTRASK_MODULE_INSTALL_DIR};
}

void* ProgramModule::address(const char* symbol) {
    if (!handle_) {
        std::string tried;
        for (const std::string& folder : folders_) {
            const std::string path = folder + "/" + fileName();
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) {
                tried += (tried.empty() ? "" : ", ") + folder;
                continue;
            }
            // Bound now, so a module that does not fit fails here and not at its first call.
            handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            // fail() throws while handle_ is still null, so the folders after this one are not
            // searched and the next call starts over.
            if (!handle_) fail(dlerror());
            break;
        }
        if (!handle_) fail("it is not in " + (tried.empty() ? std::string("any folder") : tried));
    }
    dlerror();
    void* found = dlsym(handle_, symbol);
    // handle_ stays set here, so another symbol can still be asked for.
    if (!found) fail(std::string("it lacks ") + symbol);
    return found;
}

void ProgramModule::fail(const std::string& reason) const {
    throw util::AppError(capability_ + " is not available: the program's file " + fileName() +
                         " cannot be loaded (" + reason + ")");
}

}  // namespace platform
