// The main window maximised by its button and sized by its grip and its
// edge with real mouse input, as a user does: it takes the work area and
// comes back, follows the pointer down to its smallest size, and its shape
// (the window region) always follows its size.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "LumoraProcess.h"
#include "LumoraProgramSuite.h"
#include "WindowProbes.h"

namespace {

const int kMaxButtonFromRight = 53; // main.xml: the middle of "max", left of "close"
const int kButtonMiddleY = 19;
const SIZE kSmallest = { 990, 660 }; // main.xml: mininfo

std::string Describe(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + "," +
        std::to_string(rc.bottom) + ")";
}

// The region's box in window coordinates, or an empty rectangle without one.
RECT ShapeOf(HWND wnd)
{
    RECT box = {};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(wnd, region) != ERROR) GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
}

// The shape covers the whole window (the rounded top corners aside).
bool ShapeFits(HWND wnd)
{
    RECT rc = WindowRect(wnd);
    RECT box = ShapeOf(wnd);
    return box.left == 0 && box.top == 0 && box.right == rc.right - rc.left && box.bottom == rc.bottom - rc.top;
}

// Whether the window's thread runs the system's sizing loop.
bool Sizing(HWND wnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &info)) return false;
    return (info.flags & GUI_INMOVESIZE) != 0;
}

// A drag with the left button through the system's input queue, at the
// pace of a hand: the button goes down, the pointer moves once the sizing
// loop runs, and the button comes up once the window has followed (a burst
// of queued input ends the loop before it has seen the moves). Returns once
// the loop has ended, so the next drag is not taken as part of this one.
bool DragBy(HWND wnd, POINT from, int dx, int dy)
{
    const RECT before = WindowRect(wnd);
    MouseInput(0, from);
    MouseInput(MOUSEEVENTF_LEFTDOWN, from);
    if (!WaitUntil([&] { return Sizing(wnd); }, 5000)) return false;
    MouseInput(0, { from.x + dx, from.y + dy });
    WaitUntil(
        [&] {
            RECT now = WindowRect(wnd);
            return !EqualRect(&now, &before);
        },
        5000);
    MouseInput(MOUSEEVENTF_LEFTUP, { from.x + dx, from.y + dy });
    return WaitUntil([&] { return !Sizing(wnd) && CaptureOf(wnd) == nullptr; });
}

class WindowSizing : public TLumoraProgramSuite<WindowSizing>
{
public:
    static constexpr const wchar_t* kProgramFolder = L"mainwnd_sizing_program";

protected:
    void SetUp() override { SetUpWithHomePage(); }
};

TEST_F(WindowSizing, TheMaxButtonTakesTheWorkAreaAndRestoreGivesItBack)
{
    const RECT before = WindowRect(main_);
    ASSERT_TRUE(WaitUntil([&] { return ShapeFits(main_); })) << Describe(ShapeOf(main_));
    ClickAt({ before.right - kMaxButtonFromRight, before.top + kButtonMiddleY });
    const RECT work = MonitorArea(main_, true);
    EXPECT_TRUE(WaitUntil([&] {
        RECT rc = WindowRect(main_);
        return IsZoomed(main_) && EqualRect(&rc, &work);
    })) << "maximised to "
        << Describe(WindowRect(main_)) << ", the work area is " << Describe(work);
    EXPECT_TRUE(WaitUntil([&] { return ShapeFits(main_); })) << "the shape stays at " << Describe(ShapeOf(main_));

    PostMessageW(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] {
        RECT rc = WindowRect(main_);
        return !IsZoomed(main_) && EqualRect(&rc, &before);
    })) << "restored to "
        << Describe(WindowRect(main_));
    EXPECT_TRUE(WaitUntil([&] { return ShapeFits(main_); })) << Describe(ShapeOf(main_));
}

TEST_F(WindowSizing, TheGripAndTheEdgeSizeTheWindowDownToItsSmallest)
{
    const RECT before = WindowRect(main_);
    // The grip: 60 by 40 pixels smaller, then far past the smallest size.
    ASSERT_TRUE(DragBy(main_, { before.right - 3, before.bottom - 3 }, -60, -40));
    EXPECT_TRUE(WaitUntil([&] {
        RECT rc = WindowRect(main_);
        return rc.right == before.right - 60 && rc.bottom == before.bottom - 40;
    })) << "the grip left the window at "
        << Describe(WindowRect(main_));
    EXPECT_TRUE(WaitUntil([&] { return ShapeFits(main_); })) << Describe(ShapeOf(main_));
    RECT rc = WindowRect(main_);
    ASSERT_TRUE(DragBy(main_, { rc.right - 3, rc.bottom - 3 }, -500, -500));
    EXPECT_TRUE(WaitUntil([&] {
        RECT now = WindowRect(main_);
        return now.right - now.left == kSmallest.cx && now.bottom - now.top == kSmallest.cy;
    })) << "not the smallest size: "
        << Describe(WindowRect(main_));
    // The right edge, back out by 100 pixels; the left and top edges stay.
    rc = WindowRect(main_);
    ASSERT_TRUE(DragBy(main_, { rc.right - 1, (rc.top + rc.bottom) / 2 }, 100, 0));
    EXPECT_TRUE(WaitUntil([&] {
        RECT now = WindowRect(main_);
        return now.right == rc.right + 100 && now.left == rc.left && now.top == rc.top && now.bottom == rc.bottom;
    })) << "the edge left the window at "
        << Describe(WindowRect(main_));
    EXPECT_TRUE(WaitUntil([&] { return ShapeFits(main_); })) << Describe(ShapeOf(main_));
    SetWindowPos(main_, nullptr, before.left, before.top, before.right - before.left, before.bottom - before.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace
