#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "uishared/DirectEnlargeUI.h"
#include "uishared/ImageDecoderUI.h"
#include "uishared/ResampleUI.h"

using UIShared::CDirectEnlargeUI;
using UIShared::CImageDecoderUI;
using UIShared::CScaledImageCacheUI;

namespace {

const int kTargetWidth = 200;
const int kTargetHeight = 150;
const DWORD kBackground = 0x00123456; // no enlarged opaque pixel has this alpha

// A 32-bit top-down DIB section selected into a memory DC of its own.
class CSurface
{
public:
    CSurface(int cx, int cy) : m_hDC(CreateCompatibleDC(nullptr))
    {
        m_hBitmap = CImageDecoderUI::CreateTopDownDib(nullptr, cx, cy, &m_pBits);
        m_nPixels = (size_t)cx * cy;
        if (m_hBitmap != nullptr) m_hOld = SelectObject(m_hDC, m_hBitmap);
    }
    ~CSurface()
    {
        if (m_hBitmap != nullptr) SelectObject(m_hDC, m_hOld);
        DeleteDC(m_hDC);
        if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
    }
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    HDC DC() const { return m_hDC; }
    HBITMAP Bitmap() const { return m_hBitmap; }
    DWORD* Bits() const { return m_pBits; }
    std::vector<DWORD> Pixels() const
    {
        GdiFlush();
        return std::vector<DWORD>(m_pBits, m_pBits + m_nPixels);
    }
    void Fill(DWORD dwPixel)
    {
        GdiFlush();
        for (size_t i = 0; i < m_nPixels; i++) m_pBits[i] = dwPixel;
    }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
    size_t m_nPixels = 0;
};

// An opaque picture of many colours, as a window's backdrop is, with a border around the
// part that is drawn.
void PaintPicture(CSurface& picture, int cx, int cy)
{
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            picture.Bits()[(size_t)y * cx + x] = 0xFF000000 | (DWORD)((x * 37 + y * 11) & 0xFF) << 16 |
                (DWORD)((x * 5 + y * 71) & 0xFF) << 8 | (DWORD)((x * y * 13) & 0xFF);
}

const int kPictureWidth = 12;
const int kPictureHeight = 9;
const RECT kPicturePart = { 1, 1, 11, 8 }; // 10x7 of it drawn

// Where the picture is drawn and how the target's DC stands.
struct TDrawCase
{
    const char* pstrName;
    RECT rcDest;
    RECT rcPaint;
    POINT ptWindowOrg;
    RECT rcClip; // empty: no clipping
};

const TDrawCase kDrawCases[] = {
    { "whole target", { 0, 0, 200, 150 }, { 0, 0, 200, 150 }, { 0, 0 }, {} },
    { "a small paint rectangle", { 0, 0, 200, 150 }, { 90, 60, 110, 80 }, { 0, 0 }, {} },
    { "past the target's edges", { -30, -20, 230, 170 }, { -50, -50, 300, 300 }, { 0, 0 }, {} },
    { "a child's window origin", { 5, 5, 125, 95 }, { 0, 0, 200, 150 }, { -40, -30 }, {} },
    { "clipped to a container", { 0, 0, 200, 150 }, { 0, 0, 200, 150 }, { 0, 0 }, { 20, 30, 170, 120 } },
    { "origin, clipping and paint rectangle",
      { 0, 0, 160, 120 },
      { 10, 0, 150, 100 },
      { -15, -10 },
      { 0, 5, 90, 140 } },
    { "nothing of it painted", { 0, 0, 200, 150 }, { 0, 0, 200, 150 }, { 0, 0 }, { 300, 300, 310, 310 } },
};

void SetUpDC(HDC hDC, const TDrawCase& c)
{
    SetWindowOrgEx(hDC, c.ptWindowOrg.x, c.ptWindowOrg.y, nullptr);
    SelectClipRgn(hDC, nullptr);
    if (IsRectEmpty(&c.rcClip)) return;
    // The clipping is given in logical coordinates, as a container clips its children.
    RECT rc = c.rcClip;
    LPtoDP(hDC, reinterpret_cast<POINT*>(&rc), 2);
    HRGN hRgn = CreateRectRgnIndirect(&rc);
    SelectClipRgn(hDC, hRgn);
    DeleteObject(hRgn);
}

// What drawing the picture from a copy at the drawn size leaves, as the painters draw a
// kept copy: the copy made by the shared resampler, its painted part copied over.
void DrawThroughACopy(HDC hDC, const CSurface& picture, const RECT& rcDest, const RECT& rcPaint)
{
    const int cx = rcDest.right - rcDest.left, cy = rcDest.bottom - rcDest.top;
    CSurface copy(cx, cy);
    UIShared::CResampleUI::Resample(picture.Bits() + kPicturePart.top * kPictureWidth + kPicturePart.left,
                                    kPicturePart.right - kPicturePart.left, kPicturePart.bottom - kPicturePart.top,
                                    kPictureWidth, copy.Bits(), cx, cy, cx);
    RECT rcPart;
    if (!IntersectRect(&rcPart, &rcDest, &rcPaint)) return;
    BitBlt(hDC, rcPart.left, rcPart.top, rcPart.right - rcPart.left, rcPart.bottom - rcPart.top, copy.DC(),
           rcPart.left - rcDest.left, rcPart.top - rcDest.top, SRCCOPY);
    GdiFlush();
}

int CountDifferent(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) n++;
    return a.size() == b.size() ? n : -1;
}

class DirectEnlarge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_picture.Bitmap(), nullptr);
        PaintPicture(m_picture, kPictureWidth, kPictureHeight);
    }

    CDirectEnlargeUI::TSourceUI Source() const { return { m_picture.Bitmap(), kPicturePart }; }

    CSurface m_picture{ kPictureWidth, kPictureHeight };
};

} // namespace

// Written straight into the target's pixels, the picture leaves the very bytes a copy at
// its drawn size copied over leaves, within the paint rectangle, the DC's clipping and its
// window origin, and nothing beside.
TEST_F(DirectEnlarge, LeavesTheBytesACopyWouldLeave)
{
    for (const TDrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.pstrName);
        CSurface direct(kTargetWidth, kTargetHeight), copied(kTargetWidth, kTargetHeight);
        ASSERT_NE(direct.Bitmap(), nullptr);
        ASSERT_NE(copied.Bitmap(), nullptr);
        direct.Fill(kBackground);
        copied.Fill(kBackground);
        SetUpDC(direct.DC(), c);
        SetUpDC(copied.DC(), c);
        EXPECT_TRUE(CDirectEnlargeUI::Draw(direct.DC(), direct.Bitmap(), c.rcDest, c.rcPaint, Source()));
        DrawThroughACopy(copied.DC(), m_picture, c.rcDest, c.rcPaint);
        const std::vector<DWORD> expected = copied.Pixels();
        EXPECT_EQ(CountDifferent(direct.Pixels(), expected), 0);
        int nPainted = 0;
        for (DWORD dwPixel : expected) nPainted += dwPixel != kBackground;
        if (std::string(c.pstrName) != "nothing of it painted") {
            EXPECT_GT(nPainted, 0);
        }
    }
}

// Where the pixels cannot be written so, nothing is drawn and the caller is told: a
// clipping of more than one rectangle, a mirrored DC, a picture that would be shrunk, a DC
// drawing into another bitmap than the one named top-down or none named, the screen, a
// device-dependent bitmap.
TEST_F(DirectEnlarge, RefusesWhatItCannotWriteAsGdiWould)
{
    const RECT rcDest = { 0, 0, kTargetWidth, kTargetHeight };
    {
        CSurface target(kTargetWidth, kTargetHeight);
        target.Fill(kBackground);
        HRGN hRgn = CreateRectRgn(0, 0, 50, 50);
        HRGN hSecond = CreateRectRgn(100, 100, 150, 150);
        CombineRgn(hRgn, hRgn, hSecond, RGN_OR);
        SelectClipRgn(target.DC(), hRgn);
        DeleteObject(hSecond);
        DeleteObject(hRgn);
        EXPECT_FALSE(CDirectEnlargeUI::Draw(target.DC(), target.Bitmap(), rcDest, rcDest, Source()))
            << "two clipping rectangles";
        SelectClipRgn(target.DC(), nullptr);
        SetLayout(target.DC(), LAYOUT_RTL);
        EXPECT_FALSE(CDirectEnlargeUI::Draw(target.DC(), target.Bitmap(), rcDest, rcDest, Source())) << "a mirrored DC";
        SetLayout(target.DC(), 0);
        const RECT rcShrunk = { 0, 0, 5, 5 };
        EXPECT_FALSE(CDirectEnlargeUI::Draw(target.DC(), target.Bitmap(), rcShrunk, rcDest, Source()))
            << "a shrunk picture";
        const std::vector<DWORD> untouched((size_t)kTargetWidth * kTargetHeight, kBackground);
        EXPECT_EQ(CountDifferent(target.Pixels(), untouched), 0);
    }
    {
        CSurface target(kTargetWidth, kTargetHeight), other(kTargetWidth, kTargetHeight);
        EXPECT_FALSE(CDirectEnlargeUI::Draw(target.DC(), nullptr, rcDest, rcDest, Source())) << "no bitmap named";
        EXPECT_FALSE(CDirectEnlargeUI::Draw(target.DC(), other.Bitmap(), rcDest, rcDest, Source()))
            << "another bitmap than the DC's";
    }
    HDC hScreen = GetDC(nullptr);
    EXPECT_FALSE(CDirectEnlargeUI::Draw(hScreen, nullptr, rcDest, rcDest, Source())) << "the screen";
    HDC hMemDC = CreateCompatibleDC(hScreen);
    HBITMAP hDdb = CreateCompatibleBitmap(hScreen, kTargetWidth, kTargetHeight);
    HGDIOBJ hOld = SelectObject(hMemDC, hDdb);
    EXPECT_FALSE(CDirectEnlargeUI::Draw(hMemDC, hDdb, rcDest, rcDest, Source())) << "a device-dependent bitmap";
    SelectObject(hMemDC, hOld);
    DeleteObject(hDdb);
    DeleteDC(hMemDC);
    ReleaseDC(nullptr, hScreen);
}

// Without a copy at its size, the picture is drawn directly at its first drawing and for
// every paint of a quarter of it or less; a second paint of more of it is left to a copy,
// which costs less to draw from than the enlargement.
TEST_F(DirectEnlarge, DrawsWithoutACopyFirstAndForSmallParts)
{
    CSurface target(kTargetWidth, kTargetHeight);
    CScaledImageCacheUI cache;
    const RECT rcDest = { 0, 0, kTargetWidth, kTargetHeight };
    const CScaledImageCacheUI::TKeyUI key = { kPicturePart, {}, kTargetWidth, kTargetHeight, 0 };
    const RECT rcHalf = { 0, 0, kTargetWidth, kTargetHeight / 2 };
    const RECT rcQuarter = { 0, 0, kTargetWidth / 2, kTargetHeight / 2 };
    struct TStep
    {
        const char* pstrWhat;
        RECT rcPaint;
        bool bDirect;
    };
    const TStep kSteps[] = { { "the first whole paint", rcDest, true },
                             { "a quarter", rcQuarter, true },
                             { "the second whole paint", rcDest, false },
                             { "half", rcHalf, false },
                             { "a quarter again", rcQuarter, true } };
    for (const TStep& step : kSteps) {
        SCOPED_TRACE(step.pstrWhat);
        EXPECT_EQ(
            CDirectEnlargeUI::DrawWithoutCopy(target.DC(), target.Bitmap(), cache, key, rcDest, step.rcPaint, Source()),
            step.bDirect);
    }
    // Another size is another first drawing.
    const RECT rcSmaller = { 0, 0, 100, 80 };
    const CScaledImageCacheUI::TKeyUI smaller = { kPicturePart, {}, 100, 80, 0 };
    EXPECT_TRUE(CDirectEnlargeUI::DrawWithoutCopy(target.DC(), target.Bitmap(), cache, smaller, rcSmaller, rcSmaller,
                                                  Source()));
    EXPECT_EQ(cache.GetCount(), 0);
}
