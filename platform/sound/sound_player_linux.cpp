#include <sys/stat.h>

#include <QApplication>
#include <QMetaObject>

#include "platform/modules/program_module.h"
#include "platform/sound/sound_module.h"
#include "platform/sound/sound_player.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// libcanberra and the codecs under it are mapped at the first sound, from
// the sound module. A module that cannot be opened is reported once, after
// the alert that wanted the sound has run; the beep is the X bell then.
class SoundModule {
public:
    template <typename Function>
    Function* function(const char* symbol) {
        if (failed_) return nullptr;
        try {
            return module_.function<Function>(symbol);
        } catch (...) {
            failed_ = true;
            QMetaObject::invokeMethod(
                qApp, [error = std::current_exception()] { util::reportHandlerError(error); },
                Qt::QueuedConnection);
            return nullptr;
        }
    }

private:
    ProgramModule module_{"sound", "Sound"};
    bool failed_ = false;
};

SoundModule& soundModule() {
    static SoundModule module;
    return module;
}

}  // namespace

void playSoundFile(const std::string& path) {
    // Only regular files: opening a FIFO or a device would hold the
    // user-interface thread, and neither is a wave file.
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (auto* play = soundModule().function<PlaySoundFile>(kPlaySoundFileSymbol)) {
        play(path.c_str());
    }
}

void beep() {
    auto* play = soundModule().function<PlayAlertSound>(kPlayAlertSoundSymbol);
    if (play && play()) return;
    // No sound server to be reached, or no sound to play: the X bell.
    QApplication::beep();
}

}  // namespace platform
