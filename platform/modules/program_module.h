#pragma once

#include <string>
#include <vector>

namespace platform {

// One of the program's own modules, libveltrask-NAME.so: a capability whose
// libraries are large and first needed late (printing, sound, the Secret
// Service, the network library), opened on first use so the idle program
// never maps them. The module stays loaded until the program ends.
class ProgramModule {
public:
    // capability: what the user is told is missing, e.g. "Printing".
    ProgramModule(std::string name, std::string capability,
                  std::vector<std::string> folders = programModuleFolders());

    // Beside the executable (the build tree, a copied program), then the
    // installed program's library folder (../lib/<multiarch>/veltrask from it).
    static std::vector<std::string> programModuleFolders();

    std::string fileName() const { return "libveltrask-" + name_ + ".so"; }

    // The module's function of that name, opening the module first. Throws
    // util::AppError naming the capability and the reason when the module
    // cannot be opened or lacks the function; the next call tries again.
    template <typename Function>
    Function* function(const char* symbol) {
        return reinterpret_cast<Function*>(address(symbol));
    }

private:
    void* address(const char* symbol);
    [[noreturn]] void fail(const std::string& reason) const;

    std::string name_;
    std::string capability_;
    std::vector<std::string> folders_;
    void* handle_ = nullptr;
};

}  // namespace platform
