#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "DibCanvas.h"
#include "uishared/ImageDecoderUI.h"
#include "uishared/TranslucentFillUI.h"

using UIShared::CImageDecoderUI;
using UIShared::CTranslucentFillUI;

namespace {

// 256 x 256: every byte value under every colour, in each channel.
const int kSide = 256;

// Each channel runs through all 256 values along a row, each at another place.
class CCanvas : public CDibCanvas
{
public:
    CCanvas() : CDibCanvas(kSide, kSide)
    {
        DWORD* pBits = Bits();
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++)
                pBits[y * kSide + x] = (DWORD)((x + 3 * y) & 0xFF) << 24 | (DWORD)((x + y) & 0xFF) << 16 |
                    (DWORD)((255 - x) & 0xFF) << 8 | (DWORD)x;
    }
};

// What the platform's blend of one premultiplied pixel stretched over rc gives.
void PlatformBlend(HDC hDC, const RECT& rc, DWORD dwPremultiplied)
{
    DWORD* pPixel = nullptr;
    HBITMAP hPixel = CImageDecoderUI::CreateTopDownDib(nullptr, 1, 1, &pPixel);
    ASSERT_NE(hPixel, nullptr);
    *pPixel = dwPremultiplied;
    HDC hPixelDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hPixelDC, hPixel);
    const BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hPixelDC, 0, 0, 1, 1, blend);
    GdiFlush();
    SelectObject(hPixelDC, hOld);
    DeleteDC(hPixelDC);
    DeleteObject(hPixel);
}

DWORD Premultiplied(DWORD dwAlpha, DWORD dwRed, DWORD dwGreen, DWORD dwBlue)
{
    return dwAlpha << 24 | (dwRed * dwAlpha / 255) << 16 | (dwGreen * dwAlpha / 255) << 8 | dwBlue * dwAlpha / 255;
}

int Differing(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) n += a[i] != b[i] ? 1 : 0;
    return n + (int)(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

} // namespace

// Every alpha, over every byte value in every channel: the same pixels as the platform's
// blend, so a window painted either way looks the same to the last bit.
TEST(TranslucentFill, GivesThePlatformsBlendForEveryAlphaAndByte)
{
    const RECT rcAll = { 0, 0, kSide, kSide };
    for (DWORD dwAlpha = 1; dwAlpha < 255; dwAlpha++) {
        const DWORD dwColor = Premultiplied(dwAlpha, (dwAlpha * 7) & 0xFF, 255 - dwAlpha, 0x2B);
        CCanvas filled, blended;
        ASSERT_TRUE(filled.IsValid() && blended.IsValid());
        ASSERT_TRUE(CTranslucentFillUI::Fill(filled.DC(), filled.Bitmap(), rcAll, dwColor));
        PlatformBlend(blended.DC(), rcAll, dwColor);
        ASSERT_EQ(Differing(filled.Pixels(), blended.Pixels()), 0) << "alpha " << dwAlpha;
    }
}

// Only what the drawing would cover changes: the rectangle within the DC's clipping, moved
// by its window origin, and nothing past the bitmap's edge.
TEST(TranslucentFill, KeepsToTheClippingTheOriginAndTheBitmap)
{
    const DWORD dwColor = Premultiplied(0x80, 0x20, 0x40, 0xC0);
    struct TCase
    {
        const char* pstrWhat;
        RECT rc;
        RECT rcClip; // empty: none
        POINT ptWindowOrg;
    };
    const TCase cases[] = {
        { "inside", { 10, 20, 90, 60 }, {}, { 0, 0 } },
        { "clipped", { 10, 20, 200, 200 }, { 50, 0, 120, 100 }, { 0, 0 } },
        { "moved by the origin", { 10, 20, 90, 60 }, {}, { -30, -5 } },
        { "past the edges", { -40, 200, 300, 400 }, {}, { 0, 0 } },
        { "clipped away", { 10, 10, 40, 40 }, { 100, 100, 120, 120 }, { 0, 0 } },
    };
    for (const TCase& c : cases) {
        CCanvas filled, blended;
        ASSERT_TRUE(filled.IsValid() && blended.IsValid());
        for (HDC hDC : { filled.DC(), blended.DC() }) {
            if (!IsRectEmpty(&c.rcClip))
                IntersectClipRect(hDC, c.rcClip.left, c.rcClip.top, c.rcClip.right, c.rcClip.bottom);
            SetWindowOrgEx(hDC, c.ptWindowOrg.x, c.ptWindowOrg.y, nullptr);
        }
        ASSERT_TRUE(CTranslucentFillUI::Fill(filled.DC(), filled.Bitmap(), c.rc, dwColor)) << c.pstrWhat;
        PlatformBlend(blended.DC(), c.rc, dwColor);
        EXPECT_EQ(Differing(filled.Pixels(), blended.Pixels()), 0) << c.pstrWhat;
    }
}

// Where its pixels cannot be written directly it draws nothing and says so: the caller
// blends through the platform.
TEST(TranslucentFill, LeavesWhatItCannotWriteToTheCaller)
{
    const DWORD dwColor = Premultiplied(0x80, 0x20, 0x40, 0xC0);
    const RECT rc = { 0, 0, 100, 100 };
    CCanvas canvas, other;
    ASSERT_TRUE(canvas.IsValid() && other.IsValid());
    const std::vector<DWORD> before = canvas.Pixels();
    EXPECT_FALSE(CTranslucentFillUI::Fill(canvas.DC(), other.Bitmap(), rc, dwColor)) << "another bitmap";
    EXPECT_FALSE(CTranslucentFillUI::Fill(canvas.DC(), nullptr, rc, dwColor)) << "no bitmap";
    HRGN hTwoParts = CreateRectRgn(0, 0, 10, 10);
    HRGN hSecond = CreateRectRgn(50, 50, 60, 60);
    CombineRgn(hTwoParts, hTwoParts, hSecond, RGN_OR);
    SelectClipRgn(canvas.DC(), hTwoParts);
    EXPECT_FALSE(CTranslucentFillUI::Fill(canvas.DC(), canvas.Bitmap(), rc, dwColor)) << "a clipping of two parts";
    SelectClipRgn(canvas.DC(), nullptr);
    DeleteObject(hSecond);
    DeleteObject(hTwoParts);
    SetMapMode(canvas.DC(), MM_LOMETRIC);
    EXPECT_FALSE(CTranslucentFillUI::Fill(canvas.DC(), canvas.Bitmap(), rc, dwColor)) << "a scaled mapping";
    EXPECT_EQ(Differing(canvas.Pixels(), before), 0);
}
