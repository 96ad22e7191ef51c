#pragma once

#include <string>

#include "platform/modules/program_module.h"

namespace platform {

// Plays through the sound module (libveltrask-sound.so), opened at the first
// sound, so libcanberra and the codecs under it are mapped only then. A
// module that cannot be opened is reported once, through the handler error
// reporter after the alert that wanted the sound has run; from then on the
// beep is the X bell and wave files play nothing.
class ModuleSoundPlayer {
public:
    explicit ModuleSoundPlayer(ProgramModule module = ProgramModule("sound", "Sound"));

    void playFile(const std::string& path);
    void beep();

private:
    template <typename Function>
    Function* function(const char* symbol);

    ProgramModule module_;
    bool failed_ = false;
};

}  // namespace platform
