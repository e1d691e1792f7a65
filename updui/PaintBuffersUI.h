#pragma once
#include <windows.h>

#include "uishared/OffscreenSurfaceUI.h"

namespace UpdUI {

// The surfaces a window manager paints through, made on demand: the off-screen bitmap
// the tree is painted into before it is copied to the window, and for a transparent
// skin the backdrop the window showed at its first paint.
class CPaintBuffersUI
{
public:
    CPaintBuffersUI();
    ~CPaintBuffersUI();
    CPaintBuffersUI(const CPaintBuffersUI&) = delete;
    CPaintBuffersUI& operator=(const CPaintBuffersUI&) = delete;

    // Frees both surfaces; the next paint makes them again.
    void Drop();
    void DropBackdrop();

    // The off-screen surface of the client's size (UIShared::COffscreenSurfaceUI), made
    // again when the size changed.
    void MakeOffscreen(HDC hDcPaint, const RECT& rcClient) { m_offscreen.Make(hDcPaint, rcClient); }
    // For a window whose skin is still to be built.
    void MakeOffscreenAhead(HDC hDcPaint, const RECT& rcClient) { m_offscreen.MakeAhead(hDcPaint, rcClient); }
    bool HasOffscreen() const { return m_offscreen.IsMade(); }
    HDC GetOffscreenDC() const { return m_offscreen.GetDC(); }
    HBITMAP GetOffscreenBitmap() const { return m_offscreen.GetBitmap(); }

    bool HasBackdrop() const;
    // Keeps rcPaint of what hDcSource shows, on a surface of the client size.
    void CaptureBackdrop(HDC hDcPaint, HDC hDcSource, const RECT& rcClient, const RECT& rcPaint);
    // Copies rcPaint of the backdrop into hDC, when there is one.
    void CopyBackdrop(HDC hDC, const RECT& rcPaint) const;

private:
    UIShared::COffscreenSurfaceUI m_offscreen;
    HDC m_hDcBackground;
    HBITMAP m_hbmpBackground;
};

} // namespace UpdUI
