/*
 * Paints an image part enlarged into a window's back buffer by writing bilinear pixels straight
 * into its top-down DIB section. DrawWithoutCopy decides whether to try at all. Draw finds the
 * source pixels, the target pixels and the painted part, and enlarges only that part.
 */
#include "DirectEnlargeUI.h"

#include "BilinearEnlargeUI.h"
#include "DibTargetUI.h"

namespace UIShared {

namespace {

int WidthOf(const RECT& rc)
{
    return rc.right - rc.left;
}

int HeightOf(const RECT& rc)
{
    return rc.bottom - rc.top;
}

} // namespace

bool CDirectEnlargeUI::DrawWithoutCopy(HDC hDC, HBITMAP hTopDown, CScaledImageCacheUI& cache,
                                       const CScaledImageCacheUI::TKeyUI& key, const RECT& rcDest, const RECT& rcPaint,
                                       const TSourceUI& source)
{
    const long long nWhole = (long long)WidthOf(rcDest) * HeightOf(rcDest);
    // A paint covering at most a quarter of rcDest counts as small: a 100x100 destination with a
    // 40x60 painted part gives 2400 * 4 = 9600, which is no more than 10000.
    const bool bSmallPart = PaintedPixels(rcDest, rcPaint) * 4 <= nWhole;
    // Without a back buffer NoteDrawing is not called; when it answers true, only a small paint is
    // drawn here, and false leaves the drawing to the caller.
    if (hTopDown == nullptr || (cache.NoteDrawing(key) && !bSmallPart)) return false;
    return Draw(hDC, hTopDown, rcDest, rcPaint, source);
}

bool CDirectEnlargeUI::HasNoCorners(const RECT& rcCorners)
{
    return rcCorners.left == 0 && rcCorners.top == 0 && rcCorners.right == 0 && rcCorners.bottom == 0;
}

long long CDirectEnlargeUI::PaintedPixels(const RECT& rcDest, const RECT& rcPaint)
{
    RECT rcPart;
    if (!IntersectRect(&rcPart, &rcDest, &rcPaint)) return 0;
    return (long long)WidthOf(rcPart) * HeightOf(rcPart);
}

bool CDirectEnlargeUI::FindSourcePixels(const TSourceUI& source, const DWORD** ppPart, int* pnRowLength)
{
    DIBSECTION dib = {};
    if (!CDibTargetUI::ReadDib(source.hBitmap, &dib)) return false;
    const RECT& rc = source.rcPart;
    // The source part must lie wholly inside the bitmap; its row length is the bitmap's width in
    // pixels.
    if (rc.left < 0 || rc.top < 0 || rc.left >= rc.right || rc.top >= rc.bottom || rc.right > dib.dsBm.bmWidth ||
        rc.bottom > dib.dsBm.bmHeight)
        return false;
    *pnRowLength = dib.dsBm.bmWidth;
    *ppPart = static_cast<const DWORD*>(dib.dsBm.bmBits) + (size_t)rc.top * dib.dsBm.bmWidth + rc.left;
    return true;
}

bool CDirectEnlargeUI::Draw(HDC hDC, HBITMAP hTopDown, const RECT& rcDest, const RECT& rcPaint, const TSourceUI& source)
{
    const DWORD* pSource = nullptr;
    int nSourceRowLength = 0;
    CDibTargetUI::TTargetUI target = {};
    if (!FindSourcePixels(source, &pSource, &nSourceRowLength)) return false;
    // The target pointer and its row length are filled in once the painted part is known.
    TResampleBlockUI block = { pSource, WidthOf(source.rcPart), HeightOf(source.rcPart), nSourceRowLength,
                               nullptr, WidthOf(rcDest),        HeightOf(rcDest),        0 };
    if (!CBilinearEnlargeUI::Applies(block) || !CDibTargetUI::Find(hDC, hTopDown, rcDest, rcPaint, &target))
        return false;
    // When nothing of the picture shows, that counts as drawn.
    if (IsRectEmpty(&target.rcDevice)) return true; // nothing of it shows
    const RECT& rcDevice = target.rcDevice;
    // This is the painted part relative to rcDest's corner, in the enlarged picture's pixels: a
    // destination corner at (50, 40) and a device part from (60, 40) give (10, 0).
    const RECT rcInPicture = { rcDevice.left - target.ptDest.x, rcDevice.top - target.ptDest.y,
                               rcDevice.right - target.ptDest.x, rcDevice.bottom - target.ptDest.y };
    // Pixels are written from the painted part's top-left corner in the back buffer, using the
    // back buffer's own row length.
    block.pDst = target.pBits + (size_t)rcDevice.top * target.nRowLength + rcDevice.left;
    block.nDstRowLength = target.nRowLength;
    // Drawing queued for either bitmap must land before their pixels are read or written.
    GdiFlush();
    return CBilinearEnlargeUI::EnlargePart(block, rcInPicture);
}

} // namespace UIShared
