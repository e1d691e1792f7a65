#pragma once
#include <windows.h>

#include "PageWarmerUI.h"

namespace UIShared {

// A window's off-screen surface: a top-down 32-bit DIB section of the client's size
// selected into a memory DC of its own for the surface's whole life (no other DC draws
// into it, and selecting it for every paint would cost two calls each time). A DIB
// section, whose pixels an enlarged backdrop or a translucent colour is written into
// directly. Made ahead, its fresh pages are written by CPageWarmerUI's workers, and every
// use of it waits for them.
class COffscreenSurfaceUI
{
public:
    COffscreenSurfaceUI() = default;
    ~COffscreenSurfaceUI();
    COffscreenSurfaceUI(const COffscreenSurfaceUI&) = delete;
    COffscreenSurfaceUI& operator=(const COffscreenSurfaceUI&) = delete;

    // False when it cannot be made (an empty size, no memory); a surface of another size
    // is made anew.
    bool Make(HDC hDcPaint, const RECT& rcClient);
    // For a window whose tree is still to be built: made, unless one is there, and its
    // pages written meanwhile.
    void MakeAhead(HDC hDcPaint, const RECT& rcClient);
    void Drop();
    bool IsMade() const;
    HDC GetDC() const;
    HBITMAP GetBitmap() const;

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    DWORD* m_pBits = nullptr;
    SIZE m_size = {};
    mutable CPageWarmerUI m_warmer;
};

} // namespace UIShared
