#pragma once
#include <windows.h>

namespace UpdUI {

// The hit-test region of a shaped control ("random" in the markup): the pixels of its
// background image that are not black.
class CShapeRegionUI
{
public:
    // One-row rectangles in the image's own coordinates; null when the bitmap is not a
    // 32-bit DIB section or the region cannot be made. The caller deletes the region.
    static HRGN FromNonBlackPixels(HBITMAP hBitmap);

private:
    static void AddRow(HRGN hRgn, const DWORD* pRow, int nWidth, int y);
};

} // namespace UpdUI
