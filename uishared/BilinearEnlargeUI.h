#pragma once
#include <windows.h>

#include "ResampleKernelUI.h"

namespace UIShared {

// Enlarges a block of premultiplied 32-bit pixels by bilinear interpolation in integers.
// It puts source pixel k at target pixel k * scale and clamps at the edges, as the
// general resampler does when it enlarges, so the two differ by rounding only (at most
// one in any byte); it costs a fraction of the general one's float passes, and a
// window's backdrop is a small picture stretched over the whole window.
class CBilinearEnlargeUI
{
public:
    // Whether the block only enlarges (or keeps) each side.
    static bool Applies(const TResampleBlockUI& block);
    // False, with nothing written, when the block does not apply or memory runs out.
    static bool Enlarge(const TResampleBlockUI& block);
    // Only rcPart of the enlarged block (in its pixels), written from block.pDst on: the
    // same pixels the whole enlargement has there. False, with nothing written, when the
    // block does not apply, the part lies not within it or memory runs out.
    static bool EnlargePart(const TResampleBlockUI& block, const RECT& rcPart);
};

} // namespace UIShared
