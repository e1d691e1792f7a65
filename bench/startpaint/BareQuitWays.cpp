/*
 * Gives a bare window a close button, a menu button and a notification-area icon, each of which
 * ends in closing the window. Start adds the icon once the window exists. The window procedure
 * offers every message to Handle first and calls Paint after drawing its own background. A
 * left-button release on the close square sends SC_CLOSE. A release on the menu square, or a right
 * press on the icon, pops up a one-item menu whose WM_COMMAND posts WM_CLOSE.
 */
#include "BareQuitWays.h"

#include <windowsx.h>

#include <initializer_list>

namespace {

// The icon's mouse events arrive as this message, above WM_USER so no system message collides with
// it.
const UINT kTrayMessage = WM_USER + 1;
const UINT kTrayIconId = 107;
const UINT kExitCommand = 105;
// lumora.exe's main.xml: its caption's menu and close buttons, 20x20, their centres
// this far from the window's top right
const int kMenuButtonFromRight = 118;
const int kCloseButtonFromRight = 22;
const int kButtonY = 20;
const int kButtonHalf = 10;

} // namespace

void CBareQuitWays::Start(HWND window)
{
    m_icon.cbSize = sizeof(m_icon);
    m_icon.hWnd = window;
    m_icon.uID = kTrayIconId;
    m_icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_icon.uCallbackMessage = kTrayMessage;
    m_icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    lstrcpynW(m_icon.szTip, L"Bare", ARRAYSIZE(m_icon.szTip));
    m_iconAdded = Shell_NotifyIconW(NIM_ADD, &m_icon) != FALSE;
}

RECT CBareQuitWays::ButtonRect(HWND window, int fromRight)
{
    RECT client = {};
    GetClientRect(window, &client);
    const int x = client.right - fromRight;
    // For a 1132-wide client and the close button at 22: x is 1110, so the square is {1100, 10,
    // 1120, 30}.
    return RECT{ x - kButtonHalf, kButtonY - kButtonHalf, x + kButtonHalf, kButtonY + kButtonHalf };
}

void CBareQuitWays::Paint(HDC dc, HWND window) const
{
    SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
    for (int fromRight : { kMenuButtonFromRight, kCloseButtonFromRight }) {
        const RECT button = ButtonRect(window, fromRight);
        // ETO_OPAQUE with no text just fills the square with the white background colour.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &button, nullptr, 0, nullptr);
    }
}

bool CBareQuitWays::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONUP: OnClick(window, POINT{ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }); return true;
    case kTrayMessage:
        // Without a version set on the icon, lParam's low word carries the mouse message.
        if (LOWORD(lParam) == WM_RBUTTONDOWN) {
            POINT cursor = {};
            GetCursorPos(&cursor);
            ShowMenu(window, cursor, true);
        }
        return true;
    case WM_COMMAND:
        // Other command ids fall through to the window's own handling.
        if (LOWORD(wParam) != kExitCommand) return false;
        PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    // Returns false so the window procedure still posts its quit message.
    case WM_DESTROY: RemoveIcon(); return false;
    default: return false;
    }
}

void CBareQuitWays::OnClick(HWND window, POINT client) const
{
    RECT button = ButtonRect(window, kCloseButtonFromRight);
    if (PtInRect(&button, client)) {
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    button = ButtonRect(window, kMenuButtonFromRight);
    if (!PtInRect(&button, client)) return;
    // TrackPopupMenu takes screen coordinates, but the click arrives in client coordinates.
    ClientToScreen(window, &client);
    ShowMenu(window, client, false);
}

// The menu's choice comes back as WM_COMMAND once the menu is gone.
void CBareQuitWays::ShowMenu(HWND window, POINT screen, bool fromTray) const
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kExitCommand, L"退出(&X)");
    if (fromTray) SetForegroundWindow(window);
    TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, window, nullptr);
    // a menu of the notification area's closes on a click elsewhere only so
    if (fromTray) PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

void CBareQuitWays::RemoveIcon()
{
    // Guards against deleting an icon that was never added or was already removed.
    if (!m_iconAdded) return;
    Shell_NotifyIconW(NIM_DELETE, &m_icon);
    m_iconAdded = false;
}
