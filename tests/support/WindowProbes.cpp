/*
 * Probes another process's windows only through public Win32 calls, reads the shell's notification
 * area by adding or changing icons, and sends real mouse input. TrayDescribed puts together a
 * readable account of the shell's tray window: how many there are, its owner process, whether it
 * answers, and whether a probe icon is accepted. The mouse helpers turn screen pixels into the
 * 0..65535 absolute coordinates that SendInput uses.
 */
#include "WindowProbes.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <cwchar>

#include "Utf8Text.h"

RECT WindowRect(HWND wnd)
{
    RECT rc = {};
    // When GetWindowRect fails, the rectangle stays all zero.
    GetWindowRect(wnd, &rc);
    return rc;
}

bool TopMost(HWND wnd)
{
    return (GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

RECT MonitorArea(HWND wnd, bool workArea)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // A window that is off every monitor, or not a window at all, gets the primary monitor's
    // areas.
    GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTOPRIMARY), &info);
    return workArea ? info.rcWork : info.rcMonitor;
}

HWND CaptureOf(HWND wnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    // Null both when the thread's GUI info cannot be read and when nothing has capture.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &info)) return nullptr;
    return info.hwndCapture;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId, const wchar_t* className)
{
    std::vector<HWND> windows;
    // Walks the top-level windows in z-order from the top. A null or destroyed handle ends the
    // walk.
    for (HWND wnd = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(wnd); wnd = GetWindow(wnd, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        wchar_t name[32] = {};
        // Class names are cut at 31 characters, so a longer className never matches.
        GetClassNameW(wnd, name, 32);
        if (owner == processId && wcscmp(name, className) == 0 && IsWindowVisible(wnd)) windows.push_back(wnd);
    }
    return windows;
}

std::vector<HWND> NoticePopups(DWORD processId)
{
    return VisibleWindowsOf(processId, L"helpwnd");
}

HWND CreateIconOwnerWindow()
{
    return CreateWindowExW(0, L"STATIC", L"tray icon owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool ShellHoldsIcon(HWND owner, UINT id)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

bool TrayIconPresent(HWND main)
{
    return ShellHoldsIcon(main, 107);
}

namespace {

std::string ProcessName(DWORD processId)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return "?";
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // "(gone)" stays when no process has the id; a failed snapshot gives "?".
    std::string name = "(gone)";
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == processId) name = Utf8Of(entry.szExeFile);
    CloseHandle(snapshot);
    return name;
}

// Whether the shell takes a new icon now, from a window of this process.
std::string TrayTakesAnIcon()
{
    // Uses a new window of the test's own with icon id 1. The icon is deleted as soon as it is
    // added, so no icon is left behind.
    HWND probe = CreateIconOwnerWindow();
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = probe;
    data.uID = 1;
    data.uFlags = NIF_ICON;
    data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
    const bool added = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    if (added) Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(probe);
    return added ? "takes a new icon" : "refuses a new icon too";
}

} // namespace

std::string TrayDescribed(HWND main)
{
    std::string seen = "main window " + std::string(IsWindow(main) ? "there" : "gone");
    // The first top-level Shell_TrayWnd found; the loop below counts any others.
    HWND tray = FindWindowExW(nullptr, nullptr, L"Shell_TrayWnd", nullptr);
    if (!tray) return seen + "; no Shell_TrayWnd window at all";
    // A second shell process would have a notification window of its own,
    // and a program's icon would be in whichever it found first.
    int trays = 0;
    for (HWND other = tray; other; other = FindWindowExW(nullptr, other, L"Shell_TrayWnd", nullptr)) ++trays;
    seen += "; " + std::to_string(trays) + " Shell_TrayWnd window(s)";
    DWORD owner = 0;
    GetWindowThreadProcessId(tray, &owner);
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so a reply within 2000 ms shows that the owning thread is pumping
    // messages. SMTO_ABORTIFHUNG returns early for a thread the system already treats as hung.
    const bool answers = SendMessageTimeoutW(tray, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
    seen += "; Shell_TrayWnd of process " + std::to_string(owner) + " (" + ProcessName(owner) + ")";
    // The icon probe is tried only when the tray window answered.
    seen += answers ? ", which answers and " + TrayTakesAnIcon() : ", which does not answer within 2 s";
    return seen;
}

namespace {

// Absolute coordinates span 0..65535 over the primary screen. With a width of 1920, x 959 maps to
// MulDiv(959, 65535, 1919) = 32750, and x 1919 maps to 65535. MOVE is always added so a button
// change happens at the point.
INPUT MouseAt(DWORD flags, POINT screen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

} // namespace

void MouseInput(DWORD flags, POINT screen)
{
    INPUT input = MouseAt(flags, screen);
    SendInput(1, &input, sizeof(input));
}

void ClickAt(POINT screen)
{
    // Press and release go in one SendInput call, so they are inserted back to back.
    INPUT input[2] = { MouseAt(MOUSEEVENTF_LEFTDOWN, screen), MouseAt(MOUSEEVENTF_LEFTUP, screen) };
    SendInput(2, input, sizeof(INPUT));
}
