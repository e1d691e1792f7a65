/*
 * Turns a 32-bit DIB section into a GDI region covering the pixels whose colour bytes are not all
 * zero; the alpha byte is ignored. Each row is scanned into runs, and one-pixel-high rectangles
 * are OR-ed into a region that starts empty. The caller owns the result.
 */
#include "ShapeRegionUI.h"

#include <cstddef>

namespace UpdUI {

namespace {

bool IsNotBlack(DWORD dwPixel)
{
    return (dwPixel & 0x00FFFFFF) != 0;
}

} // namespace

HRGN CShapeRegionUI::FromNonBlackPixels(HBITMAP hBitmap)
{
    DIBSECTION ds = {};
    // Returns null for anything but a 32-bit DIB section, because the pixel bits are read
    // directly.
    if (::GetObjectW(hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBits == nullptr) return nullptr;
    if (ds.dsBm.bmBitsPixel != 32) return nullptr;
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (hRgn == nullptr) return nullptr;
    const DWORD* pBits = static_cast<const DWORD*>(ds.dsBm.bmBits);
    int nWidth = ds.dsBm.bmWidth;
    int nHeight = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
    for (int y = 0; y < nHeight; ++y) {
        // 32-bit rows have no padding, so row y starts nWidth pixels after row y-1.
        AddRow(hRgn, pBits + static_cast<size_t>(y) * static_cast<size_t>(nWidth), nWidth, y);
    }
    return hRgn;
}

// Each run of pixels that are not black becomes a rectangle of the region.
void CShapeRegionUI::AddRow(HRGN hRgn, const DWORD* pRow, int nWidth, int y)
{
    int x = 0;
    while (x < nWidth) {
        while (x < nWidth && !IsNotBlack(pRow[x])) ++x;
        int xStart = x;
        while (x < nWidth && IsNotBlack(pRow[x])) ++x;
        if (x <= xStart) continue;
        HRGN hRun = ::CreateRectRgn(xStart, y, x, y + 1);
        if (hRun == nullptr) continue;
        ::CombineRgn(hRgn, hRgn, hRun, RGN_OR);
        ::DeleteObject(hRun);
    }
}

} // namespace UpdUI
