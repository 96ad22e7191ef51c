#include "platform/sound/sound_module.h"

#include <canberra.h>

#include <initializer_list>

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

extern "C" bool veltrask_play_sound_file(const char* path) {
    ca_context* ctx = context();
    if (!ctx) return false;
    // Asynchronous: the server reads and plays the whole file.
    return ca_context_play(ctx, 0, CA_PROP_MEDIA_FILENAME, path, CA_PROP_MEDIA_ROLE, "event",
                           nullptr) == CA_SUCCESS;
}

extern "C" bool veltrask_play_alert_sound() {
    // Sound servers do not play X bells unless told to, and most desktops do
    // not tell them: the sound theme's event is what is heard. A theme may
    // lack the alert's own sound; every theme has the bell.
    ca_context* ctx = context();
    if (!ctx) return false;
    for (const char* event : {"message-new-instant", "bell"}) {
        const int result = ca_context_play(ctx, 0, CA_PROP_EVENT_ID, event,
                                           CA_PROP_EVENT_DESCRIPTION, "New message",
                                           CA_PROP_MEDIA_ROLE, "event", nullptr);
        if (result == CA_SUCCESS) return true;
        if (result != CA_ERROR_NOTFOUND) break;
    }
    return false;
}
