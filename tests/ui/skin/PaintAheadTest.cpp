#include <gtest/gtest.h>

#include "ControlUI.h"
#include "HorizontalLayoutUI.h"
#include "PaintAheadWindow.h"
#include "WindowManagerUI.h"
#include "WindowWnd.h"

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
