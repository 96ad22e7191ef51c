#include <windows.h>

#include <algorithm>

#include "platform/files/settings_folder.h"
#include "util/wide_text_windows.h"

namespace platform {
namespace {

std::string environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return util::narrow(value);
}

// Whether this process may create files in the folder: the folder's access
// rights (and a read-only share) decide, which its attributes do not show, so
// a file is made there and goes again when its handle closes.
bool folderWritable(const std::string& folder) {
    const std::wstring probe =
        util::widen(folder) + L".veltrask-write-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Opened for writing and closed again, unchanged; another program may hold it.
bool fileWritable(const std::string& path) {
    const HANDLE file =
        CreateFileW(util::widen(path).c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Each missing folder of the path, from the drive down.
void makeFolders(const std::string& folder) {
    const std::wstring wide = util::widen(folder);
    for (std::size_t slash = wide.find(L'\\', 3); slash != std::wstring::npos;
         slash = wide.find(L'\\', slash + 1)) {
        CreateDirectoryW(wide.substr(0, slash).c_str(), nullptr);
    }
}

}  // namespace

std::string settingsFolder(const std::string& applicationDirectory) {
    WindowsSettingsFolderFacts facts;
    facts.applicationDirectory = applicationDirectory;
    std::replace(facts.applicationDirectory.begin(), facts.applicationDirectory.end(), '/', '\\');
    facts.applicationDirectoryWritable = folderWritable(facts.applicationDirectory);
    facts.settingsFileBesideWritable = fileWritable(facts.applicationDirectory + "settings.ini");
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        facts.programFolders.push_back(environment(name));
    }
    facts.appData = environment(L"APPDATA");
    const std::string folder = chooseWindowsSettingsFolder(facts);
    if (folder != facts.applicationDirectory) makeFolders(folder);
    return folder;
}

}  // namespace platform
