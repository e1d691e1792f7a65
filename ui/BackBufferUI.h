#pragma once
#include <windows.h>

#include "uishared/PageWarmerUI.h"
#include "uishared/PaintAheadUI.h"

// The back buffer of one window: a top-down 32-bit DIB section of the client size that
// the tree is painted into and copied to the window from, which part of it was painted
// ahead of the first paint (see UIShared::CPaintAheadUI), and on request the repainted
// area framed in red on the window.
class CBackBufferUI
{
public:
    CBackBufferUI();
    ~CBackBufferUI();
    CBackBufferUI(const CBackBufferUI&) = delete;
    CBackBufferUI& operator=(const CBackBufferUI&) = delete;

    // The buffer keeps its bitmap selected for its whole life: no other DC draws into it.
    // A buffer of another size than the client's is made anew.
    bool Make(HWND hWnd, HDC hDcPaint);
    // Make, with the buffer's fresh pages mapped on a worker thread (UIShared::CPageWarmerUI).
    void MakeAhead(HWND hWnd, HDC hDcPaint);
    void Drop();
    HDC GetDC() const;
    HBITMAP GetBitmap() const;
    UIShared::CPaintAheadUI& PaintAhead() { return m_paintAhead; }

    void SetShowUpdateRect(bool bShow);
    // The buffer's part at ps.rcPaint to the window.
    void CopyToWindow(const PAINTSTRUCT& ps) const;

private:
    void FrameUpdateRect(const PAINTSTRUCT& ps) const;

    HDC m_hDcOffscreen;
    HBITMAP m_hbmpOffscreen;
    SIZE m_szBuffer;
    DWORD* m_pBits;
    // Every use of the buffer waits for it first.
    mutable UIShared::CPageWarmerUI m_warmer;
    UIShared::CPaintAheadUI m_paintAhead;
    bool m_bShowUpdateRect;
};
