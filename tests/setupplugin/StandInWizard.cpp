/*
 * Registers a hidden popup window and stores the object's pointer in its user data, so that the
 * static window procedure can append each WM_COPYDATA value to values. Run starts the command line
 * and keeps pumping this thread's messages while it waits, so sends from the child are answered
 * and not blocked.
 */
#include "StandInWizard.h"

namespace {

const wchar_t kUpdaterWindowProperty[] = L"lumoravid_UpdateDlg";

} // namespace

CStandInWizard::CStandInWizard(bool bMarked)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CStandInWizard::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumoraTestStandInWizard";
    ::RegisterClassW(&wc);
    m_hWnd =
        ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Any nonzero handle marks the window, since the property is only checked for being present.
    if (bMarked) ::SetPropW(m_hWnd, kUpdaterWindowProperty, reinterpret_cast<HANDLE>(1));
}

CStandInWizard::~CStandInWizard()
{
    ::RemovePropW(m_hWnd, kUpdaterWindowProperty);
    ::DestroyWindow(m_hWnd);
}

std::wstring CStandInWizard::Option() const
{
    return L" /updateDlg=" + std::to_wstring(reinterpret_cast<LONG_PTR>(m_hWnd));
}

DWORD CStandInWizard::Run(const std::wstring& commandLine, DWORD limitMs)
{
    // CreateProcessW may write into the command-line buffer, so it gets a writable copy.
    std::wstring line = commandLine;
    STARTUPINFOW startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    ::CloseHandle(process.hThread);
    const ULONGLONG deadline = ::GetTickCount64() + limitMs;
    DWORD code = static_cast<DWORD>(-1);
    while (::GetTickCount64() < deadline) {
        // Waits at most 100 ms per pass; messages are dispatched before the exit check, so a value
        // sent just before the exit is still recorded.
        DWORD woke = ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        OnWaiting(process.dwProcessId);
        // On timeout, code stays -1 and the child is not ended here.
        if (woke == WAIT_OBJECT_0) {
            ::GetExitCodeProcess(process.hProcess, &code);
            break;
        }
    }
    ::CloseHandle(process.hProcess);
    return code;
}

LRESULT CALLBACK CStandInWizard::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pThis = reinterpret_cast<CStandInWizard*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && pThis != nullptr) {
        const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // A payload of any size other than a DWORD is recorded as 0.
        pThis->values.push_back(pData->cbData == sizeof(DWORD) ? *static_cast<const DWORD*>(pData->lpData) : 0);
        return TRUE;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
