#pragma once

// The Windows side of platform::announce, seen by its tests.

#include <windows.h>
#include <oleauto.h>
#include <uiautomationcore.h>

#include <string>

namespace platform::uia {

// NotificationKind_Other and NotificationProcessing_MostRecent: a newer
// alert replaces one not yet spoken. Older SDK headers lack the enums.
inline constexpr int kNotificationKindOther = 4;
inline constexpr int kNotificationProcessingMostRecent = 3;

using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple* provider, int kind,
                                           int processing, BSTR text, BSTR activityId);

// UiaRaiseNotificationEvent, looked up in UIAutomationCore.dll on its first
// call (Windows before 10 1709 lacks it: nothing is raised there); tests put
// their own in its place.
extern RaiseNotification raiseNotification;

// Raises the notification with `text` on the provider UI Automation hosts
// for `window`; false when there is none or the call failed.
bool announceOnWindow(HWND window, const std::wstring& text);

}  // namespace platform::uia
