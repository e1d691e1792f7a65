#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "uishared/BilinearEnlargeUI.h"
#include "uishared/ResampleKernelUI.h"
#include "uishared/ResampleUI.h"

using UIShared::CResampleUI;
using UIShared::TResampleBlockUI;

namespace {

// No resampled premultiplied pixel has a colour byte above its alpha (give or take the
// rounding of the two sums); a pixel the resampler left alone does.
const DWORD kUntouched = 0x00FFFFFF;
// The blocks sit this far inside larger images, as the parts of a nine-part copy do.
const int kMargin = 3;

struct TResampleCase
{
    int nSrcWidth, nSrcHeight, nDstWidth, nDstHeight;
};

// Enlarged, shrunk, and one of each at once; the first is a window's backdrop.
const TResampleCase kCases[] = { { 64, 32, 1132, 750 }, { 3, 5, 17, 11 }, { 40, 30, 13, 7 }, { 10, 20, 25, 8 } };
// Only enlarged: by whole and odd factors, one side kept, from a single pixel or row, and
// sizes whose steps fall between source pixels at every place.
const TResampleCase kEnlargedCases[] = { { 64, 32, 1132, 750 }, { 3, 5, 17, 11 }, { 2, 2, 4, 4 },
                                         { 1, 1, 7, 5 },        { 1, 6, 9, 13 },  { 10, 20, 10, 45 },
                                         { 16, 9, 16, 9 + 1 },  { 7, 3, 300, 7 }, { 33, 17, 100, 51 } };
// The bound the scaled-copy tests set for an enlarged copy against GDI's stretch: the
// integer pass differs from the general resampler by rounding only.
const int kMaxEnlargedDifference = 1;

std::string CaseName(const TResampleCase& c)
{
    return std::to_string(c.nSrcWidth) + "x" + std::to_string(c.nSrcHeight) + " to " + std::to_string(c.nDstWidth) +
        "x" + std::to_string(c.nDstHeight);
}

// A picture of premultiplied pixels of every kind, fully transparent ones too.
std::vector<DWORD> NoiseImage(int nWidth, int nHeight, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::vector<DWORD> pixels((size_t)nWidth * nHeight);
    for (DWORD& pixel : pixels) {
        const DWORD alpha = random() % 4 == 0 ? 255 : random() % 256;
        pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) pixel |= (alpha == 0 ? 0 : random() % (alpha + 1)) << shift;
    }
    return pixels;
}

// A block of the case's target size inside an image filled with untouched pixels.
struct TTarget
{
    explicit TTarget(const TResampleCase& c)
        : nRowLength(c.nDstWidth + 2 * kMargin), pixels((size_t)nRowLength * (c.nDstHeight + 2 * kMargin), kUntouched)
    { }
    DWORD* Block() { return pixels.data() + (size_t)kMargin * nRowLength + kMargin; }

    int nRowLength;
    std::vector<DWORD> pixels;
};

TResampleBlockUI BlockOf(const TResampleCase& c, const std::vector<DWORD>& source, TTarget& target)
{
    const int nSrcRowLength = c.nSrcWidth + 2 * kMargin;
    return { source.data() + (size_t)kMargin * nSrcRowLength + kMargin,
             c.nSrcWidth,
             c.nSrcHeight,
             nSrcRowLength,
             target.Block(),
             c.nDstWidth,
             c.nDstHeight,
             target.nRowLength };
}

bool IsPremultiplied(DWORD pixel)
{
    const DWORD alpha = pixel >> 24;
    for (int shift = 0; shift < 24; shift += 8)
        if (((pixel >> shift) & 0xFF) > alpha + 1) return false;
    return true;
}

// Every pixel of the block written, and none around it.
void ExpectOnlyTheBlockWritten(const TResampleCase& c, const TTarget& target)
{
    int nUnwritten = 0, nOverwritten = 0;
    for (int y = 0; y < c.nDstHeight + 2 * kMargin; y++) {
        for (int x = 0; x < target.nRowLength; x++) {
            const DWORD pixel = target.pixels[(size_t)y * target.nRowLength + x];
            const bool bInside =
                x >= kMargin && y >= kMargin && x < kMargin + c.nDstWidth && y < kMargin + c.nDstHeight;
            if (bInside && !IsPremultiplied(pixel)) nUnwritten++;
            if (!bInside && pixel != kUntouched) nOverwritten++;
        }
    }
    EXPECT_EQ(nUnwritten, 0);
    EXPECT_EQ(nOverwritten, 0);
}

// What both libraries call, with a block as the kernels take it.
void ResampleThroughTheSharedEntry(const TResampleBlockUI& b)
{
    CResampleUI::Resample(b.pSrc, b.nSrcWidth, b.nSrcHeight, b.nSrcRowLength, b.pDst, b.nDstWidth, b.nDstHeight,
                          b.nDstRowLength);
}

bool IsEnlarged(const TResampleCase& c)
{
    return c.nDstWidth >= c.nSrcWidth && c.nDstHeight >= c.nSrcHeight;
}

// The largest difference of any byte of any pixel between two targets.
int LargestByteDifference(const TTarget& a, const TTarget& b)
{
    if (a.pixels.size() != b.pixels.size()) return 256;
    int nLargest = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int nDifference = (int)((a.pixels[i] >> shift) & 0xFF) - (int)((b.pixels[i] >> shift) & 0xFF);
            if (nDifference > nLargest) nLargest = nDifference;
            if (-nDifference > nLargest) nLargest = -nDifference;
        }
    }
    return nLargest;
}

int CountDifferentPixels(const TTarget& a, const TTarget& b)
{
    if (a.pixels.size() != b.pixels.size()) return -1;
    int nDifferent = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        if (a.pixels[i] != b.pixels[i]) nDifferent++;
    return nDifferent;
}

std::vector<DWORD> SourceFor(const TResampleCase& c, unsigned nSeed)
{
    return NoiseImage(c.nSrcWidth + 2 * kMargin, c.nSrcHeight + 2 * kMargin, nSeed);
}

} // namespace

// The resampler built for any processor scales the block it is given and nothing else.
TEST(ResampleKernels, ThePlainKernelWritesTheWholeBlockAndNothingBeside)
{
    for (const TResampleCase& c : kCases) {
        SCOPED_TRACE(CaseName(c));
        const std::vector<DWORD> source = SourceFor(c, 7);
        TTarget target(c);
        UIShared::ResampleKernelPlain::Resample(BlockOf(c, source, target));
        ExpectOnlyTheBlockWritten(c, target);
    }
}

// A picture of one colour stays that colour at any size: the filter's weights add up to one.
TEST(ResampleKernels, OneColourStaysThatColour)
{
    const DWORD kColour = 0xC0806010;
    for (const TResampleCase& c : kCases) {
        SCOPED_TRACE(CaseName(c));
        const std::vector<DWORD> source((size_t)(c.nSrcWidth + 2 * kMargin) * (c.nSrcHeight + 2 * kMargin), kColour);
        TTarget target(c);
        ResampleThroughTheSharedEntry(BlockOf(c, source, target));
        int nOther = 0;
        for (int y = 0; y < c.nDstHeight; y++)
            for (int x = 0; x < c.nDstWidth; x++)
                if (target.Block()[(size_t)y * target.nRowLength + x] != kColour) nOther++;
        EXPECT_EQ(nOther, 0);
    }
}

// Whichever kernel a processor gets, the copy has the same bytes: the one the shared entry
// picks and, where it is built, the SSE2 one, called directly.
TEST(ResampleKernels, EveryKernelGivesTheSameBytes)
{
#ifdef LUMORA_RESAMPLE_SSE2_KERNEL
    const bool bHasSse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
#endif
    for (const TResampleCase& c : kCases) {
        SCOPED_TRACE(CaseName(c));
        const std::vector<DWORD> source = SourceFor(c, 11);
        TTarget plain(c), picked(c);
        UIShared::ResampleKernelPlain::Resample(BlockOf(c, source, plain));
        ResampleThroughTheSharedEntry(BlockOf(c, source, picked));
        // An enlarged block is made by the integer pass instead (see below).
        if (!IsEnlarged(c)) EXPECT_EQ(CountDifferentPixels(picked, plain), 0);
#ifdef LUMORA_RESAMPLE_SSE2_KERNEL
        if (bHasSse2) {
            TTarget sse2(c);
            UIShared::ResampleKernelSse2::Resample(BlockOf(c, source, sse2));
            EXPECT_EQ(CountDifferentPixels(sse2, plain), 0);
        }
#endif
    }
#ifdef LUMORA_RESAMPLE_SSE2_KERNEL
    if (!bHasSse2) GTEST_SKIP() << "this processor has no SSE2: the SSE2 kernel was not called";
#endif
}

// What only enlarges is made by the integer pass, whichever the processor: the block and
// nothing beside it is written, and each byte is within the bound of the general
// resampler's, on pictures of every kind of premultiplied pixel.
TEST(ResampleKernels, TheIntegerEnlargeIsTheResamplersPictureButForRounding)
{
    for (const TResampleCase& c : kEnlargedCases) {
        SCOPED_TRACE(CaseName(c));
        for (unsigned nSeed : { 3u, 29u }) {
            const std::vector<DWORD> source = SourceFor(c, nSeed);
            TTarget general(c), integer(c), picked(c);
            UIShared::ResampleKernelPlain::Resample(BlockOf(c, source, general));
            ASSERT_TRUE(UIShared::CBilinearEnlargeUI::Enlarge(BlockOf(c, source, integer)));
            ResampleThroughTheSharedEntry(BlockOf(c, source, picked));
            ExpectOnlyTheBlockWritten(c, integer);
            EXPECT_LE(LargestByteDifference(integer, general), kMaxEnlargedDifference);
            EXPECT_EQ(CountDifferentPixels(picked, integer), 0);
        }
    }
}

// A block that shrinks either side is not the integer pass's: it leaves it alone.
TEST(ResampleKernels, TheIntegerEnlargeRefusesWhatShrinks)
{
    for (const TResampleCase& c : kCases) {
        if (IsEnlarged(c)) continue;
        SCOPED_TRACE(CaseName(c));
        const std::vector<DWORD> source = SourceFor(c, 5);
        TTarget target(c);
        EXPECT_FALSE(UIShared::CBilinearEnlargeUI::Enlarge(BlockOf(c, source, target)));
        EXPECT_EQ(LargestByteDifference(target, TTarget(c)), 0);
    }
}

// A part of an enlargement, written on its own where a paint asks for it, has the bytes the
// whole enlargement has there, and nothing beside the part is written: parts at each edge
// and corner, a single pixel, a single row and column, and the whole.
TEST(ResampleKernels, APartOfAnEnlargementIsThatPartOfTheWhole)
{
    struct TPartCase
    {
        TResampleCase c;
        RECT rcPart;
    };
    const TPartCase kParts[] = {
        { { 64, 32, 1132, 750 }, { 0, 0, 1132, 750 } },
        { { 64, 32, 1132, 750 }, { 500, 300, 520, 320 } },
        { { 64, 32, 1132, 750 }, { 0, 0, 17, 3 } },
        { { 64, 32, 1132, 750 }, { 1131, 749, 1132, 750 } },
        { { 64, 32, 1132, 750 }, { 1000, 0, 1132, 1 } },
        { { 3, 5, 17, 11 }, { 16, 0, 17, 11 } },
        { { 1, 6, 9, 13 }, { 2, 5, 7, 13 } },
        { { 7, 3, 300, 7 }, { 150, 3, 299, 7 } },
    };
    for (const TPartCase& part : kParts) {
        const TResampleCase& c = part.c;
        const RECT& rc = part.rcPart;
        SCOPED_TRACE(CaseName(c) + ", part " + std::to_string(rc.left) + "," + std::to_string(rc.top) + " to " +
                     std::to_string(rc.right) + "," + std::to_string(rc.bottom));
        const std::vector<DWORD> source = SourceFor(c, 13);
        TTarget whole(c), parted(c);
        ASSERT_TRUE(UIShared::CBilinearEnlargeUI::Enlarge(BlockOf(c, source, whole)));
        TResampleBlockUI block = BlockOf(c, source, parted);
        block.pDst += (size_t)rc.top * parted.nRowLength + rc.left;
        ASSERT_TRUE(UIShared::CBilinearEnlargeUI::EnlargePart(block, rc));
        int nWrong = 0, nOverwritten = 0;
        for (int y = 0; y < c.nDstHeight; y++) {
            for (int x = 0; x < c.nDstWidth; x++) {
                const size_t i = (size_t)y * parted.nRowLength + x;
                const bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                if (bInside && parted.Block()[i] != whole.Block()[i]) nWrong++;
                if (!bInside && parted.Block()[i] != kUntouched) nOverwritten++;
            }
        }
        EXPECT_EQ(nWrong, 0);
        EXPECT_EQ(nOverwritten, 0);
    }
}

// A part that does not lie within the enlargement is refused, with nothing written.
TEST(ResampleKernels, APartOutsideTheEnlargementIsRefused)
{
    const TResampleCase c = { 3, 5, 17, 11 };
    const RECT kOutside[] = { { -1, 0, 4, 4 }, { 0, 0, 18, 4 }, { 0, 10, 4, 12 }, { 5, 5, 5, 9 }, { 6, 6, 4, 9 } };
    const std::vector<DWORD> source = SourceFor(c, 17);
    for (const RECT& rc : kOutside) {
        SCOPED_TRACE(std::to_string(rc.left) + "," + std::to_string(rc.top) + " to " + std::to_string(rc.right) + "," +
                     std::to_string(rc.bottom));
        TTarget target(c);
        EXPECT_FALSE(UIShared::CBilinearEnlargeUI::EnlargePart(BlockOf(c, source, target), rc));
        EXPECT_EQ(LargestByteDifference(target, TTarget(c)), 0);
    }
}
