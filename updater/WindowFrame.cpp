/*
 * Helpers a caption-less skinned window calls from its message handling: clipping it to round
 * corners, sizing its maximised state to the work area, answering hit tests so the markup's
 * caption band drags the window, and dropping the native caption. Each reads the layout it needs
 * from the window manager it is passed and keeps no state of its own.
 */
#include "WindowFrame.h"

#include <shellapi.h>

const wchar_t kProductHomePage[] = L"http://www.lumora.cn/";

void ApplyRoundCorners(HWND window, UpdUI::CWindowManagerUI& manager)
{
    SIZE corner = manager.GetRoundCorner();
    // A corner size of zero means square corners, so no region is set; a minimised window is left
    // unclipped.
    if (IsIconic(window) || (corner.cx == 0 && corner.cy == 0)) return;
    RECT rc;
    GetWindowRect(window, &rc);
    // The region is given in window coordinates, so the rectangle is moved to start at 0,0; the
    // region below reaches one pixel past it on the right and bottom.
    OffsetRect(&rc, -rc.left, -rc.top);
    HRGN region = CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, corner.cx, corner.cy);
    SetWindowRgn(window, region, TRUE); // the window owns the region now
}

void MaximizeToWorkArea(HWND window, LPARAM minMaxInfo)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
    RECT work = monitor.rcWork;
    // Only the work area's width and height are used: a work area from 0,0 to 1920,1040 gives a
    // maximised window of 1920 by 1040 placed at 0,0.
    OffsetRect(&work, -work.left, -work.top);
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(minMaxInfo);
    info->ptMaxPosition.x = 0;
    info->ptMaxPosition.y = 0;
    info->ptMaxSize.x = work.right;
    info->ptMaxSize.y = work.bottom;
}

LRESULT CaptionHitTest(HWND window, UpdUI::CWindowManagerUI& manager, LPARAM lParam,
                       const wchar_t* const* clientClasses)
{
    // The coordinates are signed, so the short casts keep negative values on monitors left of or
    // above the primary one.
    POINT pt = { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
    ScreenToClient(window, &pt);
    RECT client;
    GetClientRect(window, &client);
    RECT caption = manager.GetCaptionRect();
    // The caption's left and right are insets from the client's sides, its top and bottom offsets
    // from the client's top.
    bool inCaption = pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom;
    if (!inCaption) return HTCLIENT;
    UpdUI::CControlUI* control = manager.FindControlAt(pt);
    if (!control) return HTCLIENT;
    // Controls of the listed classes stay clickable inside the band instead of dragging the
    // window.
    for (const wchar_t* const* name = clientClasses; *name; ++name) {
        if (wcscmp(control->GetControlClass(), *name) == 0) return HTCLIENT;
    }
    return HTCAPTION;
}

void DropNativeCaption(HWND window)
{
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongPtrW(window, GWL_STYLE, style);
}

void SayProgramIsDamaged()
{
    MessageBoxW(nullptr, L"程序已经损坏，请到官网重新下载！", L"错误信息", MB_OK);
    ShellExecuteW(nullptr, L"open", kProductHomePage, nullptr, nullptr, SW_SHOWNORMAL);
}
