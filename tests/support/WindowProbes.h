#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Looks at another process's windows from outside, as any program could, and
// gives it real mouse input.

RECT WindowRect(HWND wnd);
bool TopMost(HWND wnd);
// The work area (or the whole monitor) of the monitor the window is on.
RECT MonitorArea(HWND wnd, bool workArea);
// The window that holds the mouse capture on the window's thread, or null.
HWND CaptureOf(HWND wnd);

// The visible top-level windows of this class that the process shows.
std::vector<HWND> VisibleWindowsOf(DWORD processId, const wchar_t* className);
// The notice popups ("helpwnd") that the process shows.
std::vector<HWND> NoticePopups(DWORD processId);
// A hidden window of the test's own that owns notification-area icons.
HWND CreateIconOwnerWindow();
// Whether the shell holds this icon: it changes only an icon it holds.
bool ShellHoldsIcon(HWND owner, UINT id);
// Whether the main window's tray icon (id 107) is there.
bool TrayIconPresent(HWND main);
// What a missing tray icon was up against: the shell's notification window,
// its process, whether it answers, and whether it takes an icon of the test's.
std::string TrayDescribed(HWND main);

// A real mouse event at a screen point (or only a button change there).
void MouseInput(DWORD flags, POINT screen);
// A real click of the left button at a screen point.
void ClickAt(POINT screen);
