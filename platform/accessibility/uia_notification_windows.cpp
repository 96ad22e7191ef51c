/*
 * Raises a UI Automation notification through functions looked up at run time, so the program
 * still starts where the system lacks them. The call goes through a replaceable pointer.
 */
#include "platform/accessibility/announce_windows.h"

namespace platform::uia {
namespace {

using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

// Loaded once and never freed, so the function pointers kept from it stay valid.
HMODULE automationCore() {
    static const HMODULE module = LoadLibraryW(L"UIAutomationCore.dll");
    return module;
}

template <typename Function>
Function lookUp(const char* name) {
    const HMODULE module = automationCore();
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

HRESULT WINAPI raiseThroughSystem(IRawElementProviderSimple* provider, int kind, int processing,
                                  BSTR text, BSTR activityId) {
    // Looked up once, even when not found; E_NOTIMPL then makes announceOnWindow return false.
    static const auto raise = lookUp<RaiseNotification>("UiaRaiseNotificationEvent");
    return raise ? raise(provider, kind, processing, text, activityId) : E_NOTIMPL;
}

}  // namespace

RaiseNotification raiseNotification = &raiseThroughSystem;

bool announceOnWindow(HWND window, const std::wstring& text) {
    static const auto hostProvider = lookUp<HostProviderFromHwnd>("UiaHostProviderFromHwnd");
    IRawElementProviderSimple* provider = nullptr;
    // Returns before anything is allocated, so there is nothing to free.
    if (!window || !hostProvider || FAILED(hostProvider(window, &provider)) || !provider) return false;
    BSTR said = SysAllocString(text.c_str());
    // One activity for every alert, so that a newer one replaces the older.
    BSTR activity = SysAllocString(L"veltrask-alert");
    const HRESULT result = raiseNotification(provider, kNotificationKindOther,
                                             kNotificationProcessingMostRecent, said, activity);
    // The strings and the provider reference are released whether or not the call succeeded.
    SysFreeString(activity);
    SysFreeString(said);
    provider->Release();
    return SUCCEEDED(result);
}

}  // namespace platform::uia
