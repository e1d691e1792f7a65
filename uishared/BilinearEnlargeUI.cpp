#include "BilinearEnlargeUI.h"

#include <new>
#include <stdint.h>
#include <vector>

namespace UIShared {

namespace {

const int kChannels = 4;
// A target pixel's place between two source pixels, in 1/65536 of the step.
const uint32_t kWeightOne = 1u << 16;

// Where each target pixel of one side takes its two source pixels and how much of the
// second: target pixel t lies at t * nSrc / nDst in source pixels.
struct TTapsUI
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<uint32_t> weight;
};

void MakeTaps(int nSrc, int nDst, TTapsUI& taps)
{
    taps.first.resize(nDst);
    taps.second.resize(nDst);
    taps.weight.resize(nDst);
    for (int t = 0; t < nDst; t++) {
        const uint64_t place = (uint64_t)t * (uint64_t)nSrc;
        const int nFirst = (int)(place / (uint64_t)nDst);
        const uint64_t rest = place % (uint64_t)nDst;
        taps.first[t] = nFirst;
        taps.second[t] = nFirst + 1 < nSrc ? nFirst + 1 : nFirst;
        taps.weight[t] = (uint32_t)((rest * kWeightOne + (uint64_t)nDst / 2) / (uint64_t)nDst);
    }
}

// One source row widened to nWidth target pixels from target column xFirst on, each byte
// times 256 (rounded): the second pass then fits in 32 bits.
void WidenRow(const BYTE* pRow, const TTapsUI& taps, int xFirst, uint16_t* pOut, int nWidth)
{
    for (int i = 0; i < nWidth; i++) {
        const int x = xFirst + i;
        const BYTE* pFirst = pRow + (size_t)taps.first[x] * kChannels;
        const BYTE* pSecond = pRow + (size_t)taps.second[x] * kChannels;
        const uint32_t w = taps.weight[x];
        for (int c = 0; c < kChannels; c++)
            pOut[i * kChannels + c] = (uint16_t)((pFirst[c] * (kWeightOne - w) + pSecond[c] * w + 128u) >> 8);
    }
}

void BlendRows(const uint16_t* pUpper, const uint16_t* pLower, uint32_t w, BYTE* pOut, int nValues)
{
    const uint32_t wUpper = kWeightOne - w;
    for (int i = 0; i < nValues; i++) pOut[i] = (BYTE)((pUpper[i] * wUpper + pLower[i] * w + (1u << 23)) >> 24);
}

} // namespace

bool CBilinearEnlargeUI::Applies(const TResampleBlockUI& b)
{
    return b.nSrcWidth > 0 && b.nSrcHeight > 0 && b.nDstWidth >= b.nSrcWidth && b.nDstHeight >= b.nSrcHeight;
}

bool CBilinearEnlargeUI::Enlarge(const TResampleBlockUI& b)
{
    return EnlargePart(b, RECT{ 0, 0, b.nDstWidth, b.nDstHeight });
}

// Each target pixel depends on its own place only, so any part of the target comes out
// as the same part of the whole.
bool CBilinearEnlargeUI::EnlargePart(const TResampleBlockUI& b, const RECT& rcPart)
{
    if (!Applies(b) || rcPart.left < 0 || rcPart.top < 0 || rcPart.right > b.nDstWidth ||
        rcPart.bottom > b.nDstHeight || rcPart.left >= rcPart.right || rcPart.top >= rcPart.bottom)
        return false;
    try {
        TTapsUI columns, rows;
        MakeTaps(b.nSrcWidth, b.nDstWidth, columns);
        MakeTaps(b.nSrcHeight, b.nDstHeight, rows);
        const int nPartWidth = rcPart.right - rcPart.left;
        const size_t nValues = (size_t)nPartWidth * kChannels;
        // The two widened source rows the current target row lies between; each source
        // row is widened once, since the target rows walk down the source in order.
        std::vector<uint16_t> upper(nValues), lower(nValues);
        int iUpper = -1, iLower = -1;
        for (int y = rcPart.top; y < rcPart.bottom; y++) {
            const int iFirst = rows.first[y], iSecond = rows.second[y];
            if (iUpper != iFirst) {
                if (iLower == iFirst) {
                    upper.swap(lower);
                    iLower = -1;
                } else {
                    WidenRow(reinterpret_cast<const BYTE*>(b.pSrc + (size_t)iFirst * b.nSrcRowLength), columns,
                             rcPart.left, upper.data(), nPartWidth);
                }
                iUpper = iFirst;
            }
            if (iLower != iSecond) {
                WidenRow(reinterpret_cast<const BYTE*>(b.pSrc + (size_t)iSecond * b.nSrcRowLength), columns,
                         rcPart.left, lower.data(), nPartWidth);
                iLower = iSecond;
            }
            BlendRows(upper.data(), lower.data(), rows.weight[y],
                      reinterpret_cast<BYTE*>(b.pDst + (size_t)(y - rcPart.top) * b.nDstRowLength), (int)nValues);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace UIShared
