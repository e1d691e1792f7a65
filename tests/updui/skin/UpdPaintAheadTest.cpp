/*
 * Runs the shared paint-ahead window checks against the updater library's window, manager,
 * horizontal layout and control types, joined in one alias. Each test sets the module instance on
 * the window manager and then calls one generic check, templated on that window type.
 */
#include <gtest/gtest.h>

#include "ControlUI.h"
#include "HorizontalLayoutUI.h"
#include "PaintAheadWindow.h"
#include "WindowManagerUI.h"
#include "WindowWnd.h"

using namespace UpdUI;

namespace {

using CPaintAheadWnd = TPaintAheadWnd<CWindowWnd, CWindowManagerUI, CHorizontalLayoutUI, CControlUI>;

} // namespace

// The updater library's window, as the main library's (see PaintAheadWindow.h).
TEST(UpdPaintAhead, TheFirstPaintRepaintsOnlyWhatChangedSinceTheWindowShowed)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectFirstPaintRepaintsOnlyWhatChanged<CPaintAheadWnd>();
}

TEST(UpdPaintAhead, AResizeBeforeTheFirstPaintRepaintsTheWholeTree)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectAResizeBeforeTheFirstPaintRepaintsAll<CPaintAheadWnd>();
}

TEST(UpdPaintAhead, AWindowResizedBeforeItShowsShowsItsWholeTree)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectAWindowResizedBeforeItShowsShowsItsWholeTree<CPaintAheadWnd>();
}

TEST(UpdPaintAhead, WindowsDestroyedAtOnceFreeTheirBuffersSafely)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    ExpectWindowsDestroyedAtOnceFreeTheirBuffersSafely<CPaintAheadWnd>();
}
