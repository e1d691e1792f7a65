#pragma once
#include <windows.h>
#include <shellapi.h>

// The ways a user quits lumora.exe, done the plainest way a Win32 program does
// them, for the quit benchmark's like-for-like references: a close button and a
// menu button drawn at the places of lumora.exe's (measured from the window's top
// right), the menu's 退出(&X), and a notification-area icon whose menu has the
// same item. The bare window program has them only when asked (its start, which
// the start benchmark times, stays as bare as before).
class CBareQuitWays
{
public:
    // Adds the notification-area icon of window.
    void Start(HWND window);
    void Paint(HDC dc, HWND window) const;
    // True when the message was one of the quit ways'.
    bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static RECT ButtonRect(HWND window, int fromRight);
    void OnClick(HWND window, POINT client) const;
    void ShowMenu(HWND window, POINT screen, bool fromTray) const;
    void RemoveIcon();

    NOTIFYICONDATAW m_icon = {};
    bool m_iconAdded = false;
};
