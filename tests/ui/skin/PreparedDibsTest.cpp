#include <gtest/gtest.h>

#include <vector>

#include "uishared/ImageDecoderUI.h"
#include "uishared/PreparedDibsUI.h"

using UIShared::CImageDecoderUI;
using UIShared::CPreparedDibsUI;

namespace {

const int kWidth = 37;
const int kHeight = 23;

// A zeroed 32-bit top-down DIB section of the size, its bits where the caller was told.
void ExpectZeroedTopDownDib(HBITMAP hBitmap, const DWORD* pBits, int cx, int cy)
{
    ASSERT_NE(hBitmap, nullptr);
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(hBitmap, sizeof(dib), &dib), (int)sizeof(dib));
    EXPECT_EQ(dib.dsBm.bmBits, pBits);
    EXPECT_EQ(dib.dsBmih.biWidth, cx);
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    int nNonZero = 0;
    for (int i = 0; i < cx * cy; i++) nNonZero += pBits[i] != 0 ? 1 : 0;
    EXPECT_EQ(nNonZero, 0);
    // Top-down: the window's top row is the first in memory.
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hBitmap);
    SetPixelV(hDC, 0, 0, RGB(0x12, 0x34, 0x56));
    GdiFlush();
    EXPECT_EQ(pBits[0] & 0x00FFFFFF, 0x123456u);
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
}

HBITMAP MakeDib(int cx, int cy, DWORD** ppBits)
{
    return CImageDecoderUI::CreateTopDownDib(nullptr, cx, cy, ppBits);
}

} // namespace

// The DIBs prepared for a size are handed out, zeroed, to the first asking for that size,
// and only for it; when they are used up a new one is made as before.
TEST(PreparedDibs, ASizesDibsGoToItsFirstCallersThenNewOnesAreMade)
{
    CPreparedDibsUI prepared;
    prepared.Prepare(kWidth, kHeight, 2);
    EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 2);

    DWORD* pOther = nullptr;
    HBITMAP hOther = MakeDib(kWidth + 1, kHeight, &pOther);
    ExpectZeroedTopDownDib(hOther, pOther, kWidth + 1, kHeight);
    EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 2) << "another size takes none";

    std::vector<HBITMAP> made;
    for (int i = 0; i < 3; i++) {
        DWORD* pBits = nullptr;
        made.push_back(MakeDib(kWidth, kHeight, &pBits));
        ExpectZeroedTopDownDib(made.back(), pBits, kWidth, kHeight);
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), i < 2 ? 1 - i : 0);
    }
    for (HBITMAP hBitmap : made) EXPECT_TRUE(DeleteObject(hBitmap));
    EXPECT_TRUE(DeleteObject(hOther));
}

// What nobody claimed is freed on request, when the set goes, or when another size is
// prepared instead; preparing the size again while some wait adds none.
TEST(PreparedDibs, UnclaimedDibsAreFreed)
{
    {
        CPreparedDibsUI prepared;
        prepared.Prepare(kWidth, kHeight, 2);
        prepared.Prepare(kWidth, kHeight, 2);
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 2);
        prepared.Prepare(kHeight, kWidth, 1);
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 0);
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kHeight, kWidth), 1);
        prepared.DropUnclaimed();
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kHeight, kWidth), 0);
        prepared.Prepare(kWidth, kHeight, 1);
        prepared.Prepare(0, kHeight, 1);
        EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 1) << "an empty size prepares nothing";
    }
    EXPECT_EQ(CPreparedDibsUI::CountUnclaimed(kWidth, kHeight), 0);
    DWORD* pBits = nullptr;
    HBITMAP hBitmap = MakeDib(kWidth, kHeight, &pBits);
    ExpectZeroedTopDownDib(hBitmap, pBits, kWidth, kHeight);
    DeleteObject(hBitmap);
}
