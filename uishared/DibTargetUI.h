#pragma once
#include <windows.h>

namespace UIShared {

// Where a drawing into a memory DC lands in the pixels of the 32-bit top-down DIB section
// it draws into (a window's back buffer), for the drawings written straight into those
// pixels instead of through the platform's calls.
class CDibTargetUI
{
public:
    struct TTargetUI
    {
        DWORD* pBits;
        int nRowLength;
        RECT rcDevice; // rcDest's painted part, in the DIB's pixels (empty when none shows)
        POINT ptDest;  // rcDest's corner, in the DIB's pixels
    };

    // hDC must be drawing into hTopDown, a bitmap its caller made a top-down 32-bit DIB
    // section (the system reports no DIB section's row order). False where the drawing
    // cannot be written so: hDC drawing into another bitmap, a mapping other than a plain
    // offset, a clipping other than one rectangle.
    static bool Find(HDC hDC, HBITMAP hTopDown, const RECT& rcDest, const RECT& rcPaint, TTargetUI* pTarget);
    // A 32-bit DIB section whose rows follow each other without a gap; which way they
    // run is the caller's to know.
    static bool ReadDib(HBITMAP hBitmap, DIBSECTION* pDib);

private:
    static bool IsPlainMapping(HDC hDC, POINT* pptOffset);
};

} // namespace UIShared
