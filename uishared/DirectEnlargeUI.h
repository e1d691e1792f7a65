#pragma once
#include <windows.h>

#include "ScaledImageCacheUI.h"

namespace UIShared {

// Draws an opaque picture enlarged straight into the pixels of the 32-bit DIB section a
// memory DC draws into (a window's back buffer, a benchmark's canvas), by the bilinear pass
// the kept copies of enlarged pictures are made with: the same bytes a copy made at the
// drawn size and copied over would leave there, without a copy's memory. A window's
// backdrop, a small picture stretched over the whole window, would otherwise need a
// window-sized copy before the window's first paint, and writing fresh memory is most of
// what a first paint costs on some hosts.
class CDirectEnlargeUI
{
public:
    // The picture's pixels: a top-down 32-bit DIB section (as every decoded image is), and
    // the part of it drawn.
    struct TSourceUI
    {
        HBITMAP hBitmap;
        RECT rcPart;
    };

    // Draws rcDest's part within rcPaint and the DC's clipping into hDC, which must be drawing
    // into hTopDown, a bitmap its caller made a top-down 32-bit DIB section (the system
    // reports no DIB section's row order). False, with nothing drawn, where it cannot be
    // written so: hDC drawing into another bitmap, a mapping other than a plain offset, a
    // clipping other than one rectangle, a picture that is not enlarged on both sides.
    static bool Draw(HDC hDC, HBITMAP hTopDown, const RECT& rcDest, const RECT& rcPaint, const TSourceUI& source);
    // For a picture with no copy at its drawn size yet (key, in the picture's cache): drawn
    // directly at its first drawing, so a window's first paint writes no copy of the window's
    // size, and whenever at most a quarter of it is painted, which costs a fraction of a
    // copy's memory. A later paint of most of it is left to the copy, made then, since
    // copying its pixels costs less than enlarging them again at every paint.
    static bool DrawWithoutCopy(HDC hDC, HBITMAP hTopDown, CScaledImageCacheUI& cache,
                                const CScaledImageCacheUI::TKeyUI& key, const RECT& rcDest, const RECT& rcPaint,
                                const TSourceUI& source);
    // Whether an image's corners are all zero: one with corners is drawn in nine parts.
    static bool HasNoCorners(const RECT& rcCorners);
    // How many pixels of rcDest a drawing within rcPaint covers.
    static long long PaintedPixels(const RECT& rcDest, const RECT& rcPaint);

private:
    static bool FindSourcePixels(const TSourceUI& source, const DWORD** ppPart, int* pnRowLength);
};

} // namespace UIShared
