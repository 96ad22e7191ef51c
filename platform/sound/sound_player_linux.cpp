#include "platform/sound/sound_player.h"

#include <canberra.h>
#include <sys/stat.h>

#include <QApplication>

namespace platform {
namespace {

// One connection to the sound server for the whole run, made on first use.
ca_context* context() {
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Veltrask", nullptr);
        return c;
    }();
    return ctx;
}

}  // namespace

void playSoundFile(const std::string& path) {
    // Only regular files: opening a FIFO or a device would hold the
    // user-interface thread, and neither is a wave file.
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    ca_context* ctx = context();
    if (!ctx) return;
    // Asynchronous: the server reads and plays the whole file; the result is not looked at.
    ca_context_play(ctx, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_MEDIA_ROLE, "event",
                    nullptr);
}

void beep() {
    // Sound servers do not play X bells unless told to, and most desktops do
    // not tell them: the sound theme's event is what is heard. A theme may
    // lack the alert's own sound; every theme has the bell.
    if (ca_context* ctx = context()) {
        for (const char* event : {"message-new-instant", "bell"}) {
            const int result =
                ca_context_play(ctx, 0, CA_PROP_EVENT_ID, event, CA_PROP_EVENT_DESCRIPTION,
                                "New message", CA_PROP_MEDIA_ROLE, "event", nullptr);
            if (result == CA_SUCCESS) return;
            if (result != CA_ERROR_NOTFOUND) break;
        }
    }
    // No sound server to be reached, or no sound to play: the X bell.
    QApplication::beep();
}

}  // namespace platform
