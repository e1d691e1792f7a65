#include "ViewsTestSupport.h"

#include <shellapi.h>

#include "ProgramGlobals.h"

namespace {

wchar_t g_modulePath[MAX_PATH];

} // namespace

std::wstring ViewsProgramFolder()
{
    return std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\views\\";
}

void UseProgramFolder(const std::wstring& folder)
{
    std::wstring path = folder + L"lumora.exe";
    wcsncpy(g_modulePath, path.c_str(), MAX_PATH - 1);
    ModulePath = g_modulePath;
}

HWND CreateIconOwnerWindow()
{
    return CreateWindowExW(0, L"STATIC", L"tray icon owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool ShellHoldsIcon(HWND owner, UINT id)
{
    NOTIFYICONDATAW change = {};
    change.cbSize = sizeof(change);
    change.hWnd = owner;
    change.uID = id;
    change.uFlags = NIF_TIP;
    lstrcpynW(change.szTip, L"Lumora?", ARRAYSIZE(change.szTip));
    return Shell_NotifyIconW(NIM_MODIFY, &change) != FALSE;
}

void FireControlTimer(CControlUI* pControl, UINT nTimerKey)
{
    TEventRecUI event = {};
    event.type = EventTimer;
    event.sender = pControl;
    event.timestamp = ::GetTickCount();
    event.wParam = nTimerKey;
    pControl->DoEvent(event);
}
