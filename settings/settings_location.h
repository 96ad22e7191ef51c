#pragma once

#include <string>

namespace settings {

// The settings file and its one section.
inline constexpr const char* kSettingsFileName = "settings.ini";
inline constexpr const char* kSection = "General";

// Keys, in the case in which they are written.
inline constexpr const char* kDataUrlKey = "dataurl";
inline constexpr const char* kRefreshKey = "refresh";
inline constexpr const char* kAudioKey = "Audio";
inline constexpr const char* kPasswordKey = "password";

inline std::string settingsFilePath(const std::string& applicationDirectory) {
    return applicationDirectory + kSettingsFileName;
}

}  // namespace settings
