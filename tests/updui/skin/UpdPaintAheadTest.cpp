#include <gtest/gtest.h>

#include "ControlUI.h"
#include "HorizontalLayoutUI.h"
#include "PaintAheadWindow.h"
#include "WindowManagerUI.h"
#include "WindowWnd.h"

using namespace UpdUI;

namespace {

using CPaintAheadWnd = TPaintAheadWnd<CWindowWnd, CWindowManagerUI, CHorizontalLayoutUI, CControlUI>;

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

// The updater library's window: the tree is painted while the window is being shown; its first WM_PAINT paints again only
// the control that changed since, and the window shows the tree as it is.
TEST(UpdPaintAhead, TheFirstPaintRepaintsOnlyWhatChangedSinceTheWindowShowed)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintAheadWnd wnd;
    ASSERT_NE(wnd.CreateHidden(L"paint ahead"), nullptr);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    EXPECT_EQ(wnd.pLeft->nPaints, 1) << "painted while being shown";
    EXPECT_EQ(wnd.pRight->nPaints, 1);

    wnd.pRight->SetBkColor(0xFF20C040);
    UpdateWindow(wnd.GetWindowHandle());
    EXPECT_EQ(wnd.pLeft->nPaints, 1) << "the unchanged control is shown from the back buffer";
    EXPECT_EQ(wnd.pRight->nPaints, 2);
    EXPECT_EQ(wnd.ShownUnlikePrinted(), 0);

    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages();
}

// A relayout after the paint ahead (the window resized before its first paint) leaves
// nothing of it: the whole tree is painted again at the new size.
TEST(UpdPaintAhead, AResizeBeforeTheFirstPaintRepaintsTheWholeTree)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintAheadWnd wnd;
    ASSERT_NE(wnd.CreateHidden(L"paint ahead resized"), nullptr);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    SetWindowPos(wnd.GetWindowHandle(), nullptr, 0, 0, CPaintAheadWnd::kWidth + 40, CPaintAheadWnd::kHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(wnd.GetWindowHandle(), nullptr, 0, 0, CPaintAheadWnd::kWidth, CPaintAheadWnd::kHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(wnd.GetWindowHandle());
    EXPECT_EQ(wnd.pLeft->nPaints, 2);
    EXPECT_EQ(wnd.pRight->nPaints, 2);
    EXPECT_EQ(wnd.ShownUnlikePrinted(), 0);

    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages();
}
