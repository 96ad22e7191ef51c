#include <windows.h>
// After windows.h: the sound calls need its types.
#include <mmsystem.h>

#include "platform/sound/sound_player.h"
#include "util/wide_text_windows.h"

namespace platform {

void playSoundFile(const std::string& path) {
    // Only a regular file: a device or a pipe would hold the user-interface thread.
    const std::wstring wide = util::widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        return;
    }
    // Asynchronous, the whole file; a file that cannot be played plays nothing (no
    // default sound in its place). A new alert's sound cuts the one before short.
    PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void beep() {
    MessageBeep(MB_OK);
}

}  // namespace platform
