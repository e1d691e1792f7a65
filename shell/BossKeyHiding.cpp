#include "BossKeyHiding.h"

#include <cwchar>

#include "WaitPoweroff.h"

namespace {

// The process's shown top-level windows, the top of the z-order first: the
// skinned windows and the browser engine's popups alike.
BOOL CALLBACK CollectShownWindow(HWND window, LPARAM lParam)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

bool HasClass(HWND window, const wchar_t* name)
{
    wchar_t className[32] = {};
    return GetClassNameW(window, className, 32) > 0 && wcscmp(className, name) == 0;
}

} // namespace

void CBossKeyHiding::Hide()
{
    m_windows.clear();
    m_front = nullptr;
    // An open menu ends rather than waiting unseen with the mouse captured.
    EndMenu();
    std::vector<HWND> shown;
    EnumWindows(CollectShownWindow, reinterpret_cast<LPARAM>(&shown));
    HWND front = GetForegroundWindow();
    for (HWND window : shown) {
        if (CWaitPoweroff::IsCountdownWindow(window)) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            continue;
        }
        // A tooltip goes with the rest but says nothing once the pointer has moved on.
        m_windows.push_back({ window, !HasClass(window, L"tooltips_class32") && !HasClass(window, L"#32768") });
        if (window == front) m_front = front;
    }
    m_hiding = true;
    for (const HiddenWindow& hidden : m_windows) ShowWindow(hidden.window, SW_HIDE);
}

void CBossKeyHiding::Reveal()
{
    m_hiding = false;
    std::vector<HiddenWindow> windows;
    windows.swap(m_windows);
    // The bottom one first: each comes back above those that were below it,
    // in the state it had (minimised, maximised or neither).
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->comesBack && IsWindow(it->window)) ShowWindow(it->window, SW_SHOWNA);
    }
    HWND front = m_front;
    m_front = nullptr;
    if (!front || !IsWindow(front) || !IsWindowVisible(front)) {
        front = nullptr;
        for (const HiddenWindow& hidden : windows) {
            if (hidden.comesBack && IsWindow(hidden.window) && IsWindowVisible(hidden.window) &&
                !IsIconic(hidden.window)) {
                front = hidden.window;
                break;
            }
        }
    }
    if (front) SetForegroundWindow(front);
}
