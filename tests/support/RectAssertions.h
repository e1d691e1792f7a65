#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>

// A rectangle's four sides as expected, or what it had instead.
inline ::testing::AssertionResult RectIs(const RECT& actual, int l, int t, int r, int b)
{
    if (actual.left == l && actual.top == t && actual.right == r && actual.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << ") want (" << l << "," << t << "," << r << "," << b << ")";
}

// The window's update region is exactly the union of these rectangles (none:
// nothing waits to be painted), or what its bounding box was instead.
inline ::testing::AssertionResult UpdateRegionIs(HWND hWnd, std::initializer_list<RECT> rects)
{
    HRGN actual = ::CreateRectRgn(0, 0, 0, 0);
    HRGN expected = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(hWnd, actual, FALSE);
    for (const RECT& rc : rects) {
        HRGN part = ::CreateRectRgnIndirect(&rc);
        ::CombineRgn(expected, expected, part, RGN_OR);
        ::DeleteObject(part);
    }
    RECT got = {}, want = {};
    ::GetRgnBox(actual, &got);
    ::GetRgnBox(expected, &want);
    bool bSame = ::EqualRgn(actual, expected) != FALSE;
    ::DeleteObject(actual);
    ::DeleteObject(expected);
    if (bSame) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the update region spans (" << got.left << "," << got.top << ","
                                         << got.right << "," << got.bottom << "), not just (" << want.left << ","
                                         << want.top << "," << want.right << "," << want.bottom << ")";
}
