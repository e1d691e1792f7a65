#include "TranslucentFillUI.h"

#include "DibTargetUI.h"

namespace UIShared {

namespace {

// What remains of each value of a byte under the colour, with the colour's own byte added.
struct TChannelTableUI
{
    BYTE abResult[256];
};

void MakeTable(TChannelTableUI* pTable, DWORD dwAlpha, DWORD dwColorByte)
{
    for (DWORD d = 0; d < 256; d++) {
        const DWORD dwResult = dwColorByte + (d * (255 - dwAlpha) + 127) / 255;
        pTable->abResult[d] = static_cast<BYTE>(dwResult > 255 ? 255 : dwResult);
    }
}

} // namespace

bool CTranslucentFillUI::Fill(HDC hDC, HBITMAP hTopDown, const RECT& rc, DWORD dwPremultiplied)
{
    CDibTargetUI::TTargetUI target = {};
    if (!CDibTargetUI::Find(hDC, hTopDown, rc, rc, &target)) return false;
    if (IsRectEmpty(&target.rcDevice)) return true; // nothing of it shows
    const DWORD dwAlpha = dwPremultiplied >> 24;
    TChannelTableUI tables[4];
    for (int i = 0; i < 4; i++) MakeTable(&tables[i], dwAlpha, (dwPremultiplied >> (8 * i)) & 0xFF);
    // Drawing queued for the bitmap must land before its pixels are read.
    GdiFlush();
    const RECT& rcDevice = target.rcDevice;
    for (LONG y = rcDevice.top; y < rcDevice.bottom; y++) {
        DWORD* pPixel = target.pBits + (size_t)y * target.nRowLength + rcDevice.left;
        DWORD* const pEnd = pPixel + (rcDevice.right - rcDevice.left);
        for (; pPixel < pEnd; pPixel++) {
            const DWORD dw = *pPixel;
            *pPixel = tables[0].abResult[dw & 0xFF] | (DWORD)tables[1].abResult[(dw >> 8) & 0xFF] << 8 |
                (DWORD)tables[2].abResult[(dw >> 16) & 0xFF] << 16 | (DWORD)tables[3].abResult[dw >> 24] << 24;
        }
    }
    return true;
}

} // namespace UIShared
