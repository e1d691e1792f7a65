#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "DibCanvas.h"
#include "PostedInput.h"

// A window of either UI library built of two side-by-side controls that count their
// paints, for the tests of the paint made while a window is being shown: what its first
// WM_PAINT repaints, and what the window then shows against the tree painted afresh.
template <class TControl> class TPaintCountingUI : public TControl
{
public:
    void DoPaint(HDC hDC, const RECT& rcPaint) override
    {
        RECT rc;
        if (IntersectRect(&rc, &rcPaint, &this->GetPos())) nPaints++;
        TControl::DoPaint(hDC, rcPaint);
    }
    int nPaints = 0;
};

template <class TWindow, class TManager, class TLayout, class TControl> class TPaintAheadWnd : public TWindow
{
public:
    static const int kWidth = 200;
    static const int kHeight = 100;
    // Past the size whose back buffer's pages are mapped on a worker thread while the tree
    // is built (UIShared::CPageWarmerUI).
    static const int kLargeWidth = 640;
    static const int kLargeHeight = 480;

    TManager manager;
    TPaintCountingUI<TControl>* pLeft = nullptr;
    TPaintCountingUI<TControl>* pRight = nullptr;

    // Made hidden: the test shows it.
    HWND CreateHidden(LPCWSTR pstrName, int cx = kWidth, int cy = kHeight)
    {
        return this->Create(nullptr, pstrName, WS_POPUP, 0, 30, 30, cx, cy);
    }
    // Pixels the window shows otherwise than the tree painted afresh would.
    int ShownUnlikePrinted() const
    {
        const std::vector<DWORD> shown = Shown(), printed = Printed();
        int nUnlike = 0;
        for (size_t i = 0; i < shown.size() && i < printed.size(); i++) nUnlike += shown[i] != printed[i] ? 1 : 0;
        return nUnlike;
    }

private:
    // The screen has no alpha byte to compare.
    static std::vector<DWORD> Opaque(std::vector<DWORD> pixels)
    {
        for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
        return pixels;
    }
    SIZE ClientSize() const
    {
        RECT rc = {};
        GetClientRect(this->GetWindowHandle(), &rc);
        return SIZE{ rc.right, rc.bottom };
    }
    // What the window shows on the screen now.
    std::vector<DWORD> Shown() const
    {
        const SIZE sz = ClientSize();
        CDibCanvas canvas(sz.cx, sz.cy);
        HDC hDC = GetDC(this->GetWindowHandle());
        BitBlt(canvas.DC(), 0, 0, sz.cx, sz.cy, hDC, 0, 0, SRCCOPY);
        ReleaseDC(this->GetWindowHandle(), hDC);
        GdiFlush();
        return Opaque(canvas.Pixels());
    }
    // The tree as it is, painted afresh.
    std::vector<DWORD> Printed() const
    {
        const SIZE sz = ClientSize();
        CDibCanvas canvas(sz.cx, sz.cy);
        SendMessageW(this->GetWindowHandle(), WM_PRINTCLIENT, (WPARAM)canvas.DC(), PRF_CLIENT);
        GdiFlush();
        return Opaque(canvas.Pixels());
    }

protected:
    LPCWSTR GetWindowClassName() const override { return L"LumoraPaintAheadTestWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            manager.Init(this->GetWindowHandle());
            TLayout* pRoot = new TLayout;
            pLeft = new TPaintCountingUI<TControl>;
            pRight = new TPaintCountingUI<TControl>;
            pLeft->SetBkColor(0xFF2040C0);
            pRight->SetBkColor(0xFFC04020);
            pRoot->Add(pLeft);
            pRoot->Add(pRight);
            manager.AttachRoot(pRoot);
            return 0;
        }
        LRESULT lRes = 0;
        if (manager.HandleWindowMessage(uMsg, wParam, lParam, lRes)) return lRes;
        return TWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

// The tree is painted while the window is being shown; its first WM_PAINT paints again only
// the control that changed since, and the window shows the tree as it is.
template <class TPaintAheadWnd> void ExpectFirstPaintRepaintsOnlyWhatChanged()
{
    TPaintAheadWnd wnd;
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
    PumpMessages(1);
}

// A relayout after the paint ahead (the window resized before its first paint) leaves
// nothing of it: the whole tree is painted again at the new size.
template <class TPaintAheadWnd> void ExpectAResizeBeforeTheFirstPaintRepaintsAll()
{
    TPaintAheadWnd wnd;
    ASSERT_NE(wnd.CreateHidden(L"paint ahead resized"), nullptr);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    const UINT uFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(wnd.GetWindowHandle(), nullptr, 0, 0, TPaintAheadWnd::kWidth + 40, TPaintAheadWnd::kHeight, uFlags);
    SetWindowPos(wnd.GetWindowHandle(), nullptr, 0, 0, TPaintAheadWnd::kWidth, TPaintAheadWnd::kHeight, uFlags);
    UpdateWindow(wnd.GetWindowHandle());
    EXPECT_EQ(wnd.pLeft->nPaints, 2);
    EXPECT_EQ(wnd.pRight->nPaints, 2);
    EXPECT_EQ(wnd.ShownUnlikePrinted(), 0);

    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages(1);
}

// A window made at one size and resized before it shows: the back buffer made while the
// tree was built is of the old size, and the window must still show the whole tree at the
// new one, the part beyond the old size included.
template <class TPaintAheadWnd> void ExpectAWindowResizedBeforeItShowsShowsItsWholeTree()
{
    TPaintAheadWnd wnd;
    ASSERT_NE(wnd.CreateHidden(L"resized before shown", TPaintAheadWnd::kLargeWidth, TPaintAheadWnd::kLargeHeight),
              nullptr);
    SetWindowPos(wnd.GetWindowHandle(), nullptr, 0, 0, TPaintAheadWnd::kLargeWidth + 60,
                 TPaintAheadWnd::kLargeHeight + 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    UpdateWindow(wnd.GetWindowHandle());
    EXPECT_EQ(wnd.ShownUnlikePrinted(), 0);

    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages(1);
}

// Windows destroyed as soon as they are made, while their back buffers' pages may still be
// being mapped: the buffer's memory must outlive the worker, or the worker writes into
// freed memory and the process falls over.
template <class TPaintAheadWnd> void ExpectWindowsDestroyedAtOnceFreeTheirBuffersSafely()
{
    for (int i = 0; i < 20; i++) {
        TPaintAheadWnd wnd;
        ASSERT_NE(wnd.CreateHidden(L"destroyed at once", TPaintAheadWnd::kLargeWidth, TPaintAheadWnd::kLargeHeight),
                  nullptr);
        DestroyWindow(wnd.GetWindowHandle());
    }
    PumpMessages(1);
    TPaintAheadWnd wnd;
    ASSERT_NE(wnd.CreateHidden(L"shown after", TPaintAheadWnd::kLargeWidth, TPaintAheadWnd::kLargeHeight), nullptr);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    UpdateWindow(wnd.GetWindowHandle());
    EXPECT_EQ(wnd.ShownUnlikePrinted(), 0);
    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages(1);
}
