#pragma once

// What the sound module (libveltrask-sound.so) gives the program: plays
// through the desktop's sound server. Both return at once; true when the
// server took the sound.
using PlaySoundFile = bool(const char* path);
using PlayAlertSound = bool();
inline constexpr const char* kPlaySoundFileSymbol = "veltrask_play_sound_file";
inline constexpr const char* kPlayAlertSoundSymbol = "veltrask_play_alert_sound";
