#include <gtest/gtest.h>

#include "ControlUI.h"
#include "HorizontalLayoutUI.h"
#include "PaintAheadWindow.h"
#include "WindowManagerUI.h"
#include "WindowWnd.h"
#include "uishared/PageWarmerUI.h"

namespace {

using CPaintAheadWnd = TPaintAheadWnd<CWindowWnd, CWindowManagerUI, CHorizontalLayoutUI, CControlUI>;

} // namespace

TEST(PaintAhead, TheFirstPaintRepaintsOnlyWhatChangedSinceTheWindowShowed)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectFirstPaintRepaintsOnlyWhatChanged<CPaintAheadWnd>();
}

TEST(PaintAhead, AResizeBeforeTheFirstPaintRepaintsTheWholeTree)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectAResizeBeforeTheFirstPaintRepaintsAll<CPaintAheadWnd>();
}

TEST(PaintAhead, AWindowResizedBeforeItShowsShowsItsWholeTree)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectAWindowResizedBeforeItShowsShowsItsWholeTree<CPaintAheadWnd>();
}

TEST(PaintAhead, WindowsDestroyedAtOnceFreeTheirBuffersSafely)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectWindowsDestroyedAtOnceFreeTheirBuffersSafely<CPaintAheadWnd>();
}

// The worker writes only zeros, only inside the memory it was given: the page after it is
// guarded, and a write there ends the test process.
TEST(PageWarmer, WritesOnlyZerosWithinItsMemory)
{
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    const size_t nPage = info.dwPageSize;
    const size_t nBytes = UIShared::CPageWarmerUI::MIN_BYTES + 3 * nPage + 100;
    const size_t nCommitted = (nBytes + nPage - 1) / nPage * nPage;
    BYTE* pRegion = static_cast<BYTE*>(VirtualAlloc(nullptr, nCommitted + nPage, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(pRegion, nullptr);
    ASSERT_NE(VirtualAlloc(pRegion, nCommitted, MEM_COMMIT, PAGE_READWRITE), nullptr);
    // The memory ends 100 bytes into its last page; what follows it there must stay as it is.
    BYTE* pMemory = pRegion + (nCommitted - nBytes);
    memset(pRegion, 0xAB, nCommitted - nBytes);
    {
        UIShared::CPageWarmerUI warmer;
        warmer.Start(pMemory, nBytes);
        warmer.Wait();
        warmer.Wait();
    }
    size_t nNonZero = 0;
    for (size_t i = 0; i < nBytes; i++) nNonZero += pMemory[i] != 0 ? 1 : 0;
    EXPECT_EQ(nNonZero, 0u);
    for (size_t i = 0; i < nCommitted - nBytes; i++) ASSERT_EQ(pRegion[i], 0xAB) << "byte " << i << " before it";
    VirtualFree(pRegion, 0, MEM_RELEASE);
}
