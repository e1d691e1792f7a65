#pragma once
#include <windows.h>

#include "uishared/OffscreenSurfaceUI.h"
#include "uishared/PaintAheadUI.h"

// The back buffer of one window: a top-down 32-bit DIB section of the client size that
// the tree is painted into and copied to the window from (UIShared::COffscreenSurfaceUI),
// which part of it was painted ahead of the first paint (see UIShared::CPaintAheadUI),
// and on request the repainted area framed in red on the window.
class CBackBufferUI
{
public:
    CBackBufferUI();
    CBackBufferUI(const CBackBufferUI&) = delete;
    CBackBufferUI& operator=(const CBackBufferUI&) = delete;

    // A buffer of another size than the client's is made anew.
    bool Make(HWND hWnd, HDC hDcPaint);
    // For a window whose tree is still to be built: its fresh pages are written meanwhile.
    void MakeAhead(HWND hWnd, HDC hDcPaint);
    void Drop();
    HDC GetDC() const { return m_surface.GetDC(); }
    HBITMAP GetBitmap() const { return m_surface.GetBitmap(); }
    UIShared::CPaintAheadUI& PaintAhead() { return m_paintAhead; }

    void SetShowUpdateRect(bool bShow);
    // The buffer's part at ps.rcPaint to the window.
    void CopyToWindow(const PAINTSTRUCT& ps) const;

private:
    void FrameUpdateRect(const PAINTSTRUCT& ps) const;

    UIShared::COffscreenSurfaceUI m_surface;
    UIShared::CPaintAheadUI m_paintAhead;
    bool m_bShowUpdateRect;
};
