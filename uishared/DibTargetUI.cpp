/*
 * Checks that a memory DC draws into a given 32-bit DIB section with a plain offset mapping and at
 * most one clip rectangle, then turns a destination rectangle's painted part into that bitmap's
 * pixel coordinates.
 */
#include "DibTargetUI.h"

namespace UIShared {

bool CDibTargetUI::ReadDib(HBITMAP hBitmap, DIBSECTION* pDib)
{
    // GetObject fills a whole DIBSECTION only for a DIB section; each row must then be exactly
    // four bytes per pixel wide.
    return hBitmap != nullptr && GetObjectW(hBitmap, sizeof(*pDib), pDib) == sizeof(*pDib) &&
        pDib->dsBm.bmBits != nullptr && pDib->dsBm.bmBitsPixel == 32 && pDib->dsBmih.biCompression == BI_RGB &&
        pDib->dsBm.bmWidthBytes == pDib->dsBm.bmWidth * 4;
}

// Logical coordinates that are device ones moved by an offset, as a paint's window
// origin moves them, and nothing mirrored or scaled.
bool CDibTargetUI::IsPlainMapping(HDC hDC, POINT* pptOffset)
{
    POINT ptWindow = {}, ptViewport = {};
    if (GetMapMode(hDC) != MM_TEXT || GetGraphicsMode(hDC) != GM_COMPATIBLE || GetLayout(hDC) != 0 ||
        !GetWindowOrgEx(hDC, &ptWindow) || !GetViewportOrgEx(hDC, &ptViewport))
        return false;
    // With window origin (10, 20) and viewport origin (0, 0) the offset is (-10, -20), so logical
    // (10, 20) is device (0, 0).
    pptOffset->x = ptViewport.x - ptWindow.x;
    pptOffset->y = ptViewport.y - ptWindow.y;
    return true;
}

bool CDibTargetUI::Find(HDC hDC, HBITMAP hTopDown, const RECT& rcDest, const RECT& rcPaint, TTargetUI* pTarget)
{
    if (hDC == nullptr || hTopDown == nullptr || GetObjectType(hDC) != OBJ_MEMDC ||
        GetCurrentObject(hDC, OBJ_BITMAP) != hTopDown)
        return false;
    DIBSECTION dib = {};
    POINT ptOffset = {};
    if (!ReadDib(hTopDown, &dib) || !IsPlainMapping(hDC, &ptOffset)) return false;
    RECT rcClip = {};
    const int nClip = GetClipBox(hDC, &rcClip);
    if (nClip != SIMPLEREGION && nClip != NULLREGION) return false;
    RECT rcPart = {};
    // The part stays empty under a null clip, or when rcDest misses rcPaint; that is still a
    // success with nothing to write.
    if (nClip == SIMPLEREGION && IntersectRect(&rcPart, &rcDest, &rcPaint)) IntersectRect(&rcPart, &rcPart, &rcClip);
    OffsetRect(&rcPart, ptOffset.x, ptOffset.y);
    const RECT rcBitmap = { 0, 0, dib.dsBm.bmWidth, dib.dsBm.bmHeight };
    // The part is then cut to the bitmap itself.
    if (!IntersectRect(&pTarget->rcDevice, &rcPart, &rcBitmap)) SetRectEmpty(&pTarget->rcDevice);
    pTarget->pBits = static_cast<DWORD*>(dib.dsBm.bmBits);
    pTarget->nRowLength = dib.dsBm.bmWidth;
    pTarget->ptDest = POINT{ rcDest.left + ptOffset.x, rcDest.top + ptOffset.y };
    return true;
}

} // namespace UIShared
