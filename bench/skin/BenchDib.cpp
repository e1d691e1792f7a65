/*
 * Writes a premultiplied test pattern straight into the canvas's bits, or copies a window's
 * on-screen client area into it.
 */
#include "BenchDib.h"

void CBenchDib::FillTranslucentPattern()
{
    GdiFlush();
    DWORD* pBits = Bits();
    for (int y = 0; y < Height(); y++) {
        for (int x = 0; x < Width(); x++) {
            // Alpha repeats every 256 along the diagonals, e.g. x=300, y=10 gives 310 & 0xFF = 54.
            const DWORD a = static_cast<DWORD>((x + y) & 0xFF);
            const DWORD r = 0xC0 * a / 255, g = 0x40 * a / 255, b = 0x80 * a / 255;
            pBits[y * Width() + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void CBenchDib::CopyWindow(HWND hWnd)
{
    HDC hDC = GetDC(hWnd);
    BitBlt(DC(), 0, 0, Width(), Height(), hDC, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hDC);
    GdiFlush();
}
