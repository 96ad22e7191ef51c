#include "platform/sound/module_sound_player.h"

#include <sys/stat.h>

#include <QApplication>
#include <QMetaObject>

#include "platform/sound/sound_module.h"
#include "util/handler_guard.h"

namespace platform {

ModuleSoundPlayer::ModuleSoundPlayer(ProgramModule module) : module_(std::move(module)) {}

template <typename Function>
Function* ModuleSoundPlayer::function(const char* symbol) {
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

void ModuleSoundPlayer::playFile(const std::string& path) {
    // Only regular files: opening a FIFO or a device would hold the
    // user-interface thread, and neither is a wave file.
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (auto* play = function<PlaySoundFile>(kPlaySoundFileSymbol)) play(path.c_str());
}

void ModuleSoundPlayer::beep() {
    auto* play = function<PlayAlertSound>(kPlayAlertSoundSymbol);
    if (play && play()) return;
    // No sound server to be reached, or no sound to play: the X bell.
    QApplication::beep();
}

}  // namespace platform
