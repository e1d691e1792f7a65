/*
 * Gives the view tests a program folder to load their skin from, and a way to fire a control's
 * timer by hand instead of waiting for real ticks.
 */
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
    // Copies at most MAX_PATH - 1 characters, so the static buffer's zero last slot keeps even a
    // cut path terminated.
    wcsncpy(g_modulePath, path.c_str(), MAX_PATH - 1);
    ModulePath = g_modulePath;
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
