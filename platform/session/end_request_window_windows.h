#pragma once

namespace platform {

// The class of the program's hidden top-level window that hears the end of
// the logon. The installer and the uninstaller find a running copy by it and
// end it the way the system's restart manager does: WM_QUERYENDSESSION, then
// WM_ENDSESSION with ENDSESSION_CLOSEAPP (packaging/windows/veltrask.nsi
// spells the same name).
inline constexpr wchar_t kEndRequestWindowClass[] = L"VeltraskSessionEnd";

}  // namespace platform
