// The reference for the start-to-paint benchmark: the least a Win32 program does to
// show a painted window of the main window's size, built and started the way
// lumora.exe is. It paints one colour and waits to be ended. Started with
// /quitways (the quit benchmark) it also has lumora.exe's ways to quit, done
// plainly: a close button, a menu with 退出, a notification-area icon with that menu.
#include <windows.h>

#include <cwchar>

#include "BareQuitWays.h"

namespace {

const int kWidth = 1132;
const int kHeight = 750;

CBareQuitWays* QuitWaysOf(HWND hWnd)
{
    return reinterpret_cast<CBareQuitWays*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

LRESULT CALLBACK BareWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CBareQuitWays* quitWays = QuitWaysOf(hWnd);
    if (quitWays && quitWays->Handle(hWnd, uMsg, wParam, lParam)) return 0;
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        SetBkColor(hDC, RGB(0x2B, 0x57, 0x97));
        ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &ps.rcPaint, nullptr, 0, nullptr);
        if (quitWays) quitWays->Paint(hDC, hWnd);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    CBareQuitWays quitWays;
    const bool withQuitWays = lpCmdLine && std::wcsstr(lpCmdLine, L"/quitways") != nullptr;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"LumoraBareWnd";
    if (!RegisterClassW(&wc)) return 1;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_POPUP | WS_CLIPCHILDREN, x, y, kWidth, kHeight,
                                nullptr, nullptr, hInstance, withQuitWays ? &quitWays : nullptr);
    if (hWnd == nullptr) return 2;
    if (withQuitWays) quitWays.Start(hWnd);
    ShowWindow(hWnd, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
