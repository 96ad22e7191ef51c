/*
 * Forwards both calls to one player shared by the process, so a failed module load is remembered
 * between sounds.
 */
#include "platform/sound/module_sound_player.h"
#include "platform/sound/sound_player.h"

namespace platform {
namespace {

ModuleSoundPlayer& player() {
    static ModuleSoundPlayer player;
    return player;
}

}  // namespace

void playSoundFile(const std::string& path) {
    player().playFile(path);
}

void beep() {
    player().beep();
}

}  // namespace platform
