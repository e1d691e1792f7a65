/*
 * Moves one of two overlapping windows beside the other. PlaceApart is pure geometry: it tries
 * four spots, kGap below, above, right of and left of the other rectangle. It keeps those wholly
 * inside the work area and clear of the other, and picks the one nearest the start by summed
 * horizontal and vertical shift. MoveApart gives it the two window rectangles and the work area of
 * the other window's monitor, then moves the window.
 */
#include "WindowsApart.h"

#include <cstdlib>

namespace {

LONG Clamp(LONG value, LONG low, LONG high)
{
    // The upper bound is applied first. So when the window is larger than the work area (high
    // below low), the result is low.
    if (value > high) value = high;
    return value < low ? low : value;
}

RECT Moved(const RECT& rc, LONG left, LONG top)
{
    return RECT{ left, top, left + rc.right - rc.left, top + rc.bottom - rc.top };
}

bool Inside(const RECT& rc, const RECT& work)
{
    return rc.left >= work.left && rc.top >= work.top && rc.right <= work.right && rc.bottom <= work.bottom;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT common = {};
    return IntersectRect(&common, &a, &b) != FALSE;
}

} // namespace

bool CWindowsApart::PlaceApart(const RECT& wnd, const RECT& other, const RECT& work, RECT* placed)
{
    *placed = wnd;
    if (!Overlap(wnd, other)) return true;
    const LONG width = wnd.right - wnd.left;
    const LONG height = wnd.bottom - wnd.top;
    // Along the other axis each candidate stays as near its first place as the work area lets it.
    const LONG x = Clamp(wnd.left, work.left, work.right - width);
    const LONG y = Clamp(wnd.top, work.top, work.bottom - height);
    const RECT candidates[] = {
        Moved(wnd, x, other.bottom + kGap),
        Moved(wnd, x, other.top - kGap - height),
        Moved(wnd, other.right + kGap, y),
        Moved(wnd, other.left - kGap - width, y),
    };
    bool found = false;
    long best = 0;
    for (const RECT& candidate : candidates) {
        if (!Inside(candidate, work) || Overlap(candidate, other)) continue;
        // For a start at (100,100), the spot below at (100,300) costs 200 and the one to the right
        // at (400,100) costs 300, so below wins. On a tie the earlier candidate stays.
        long distance = std::labs(candidate.left - wnd.left) + std::labs(candidate.top - wnd.top);
        if (!found || distance < best) {
            *placed = candidate;
            best = distance;
            found = true;
        }
    }
    return found;
}

void CWindowsApart::KeepApart(HWND opening, HWND shown)
{
    // When the opening window finds no room, the shown one is moved beside it instead. If neither
    // fits, both stay where they are.
    if (!MoveApart(opening, shown)) MoveApart(shown, opening);
}

bool CWindowsApart::MoveApart(HWND wnd, HWND other)
{
    if (!IsWindow(wnd) || !IsWindow(other)) return true;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(other, MONITOR_DEFAULTTONEAREST), &info)) return false;
    RECT rcWnd = {};
    RECT rcOther = {};
    GetWindowRect(wnd, &rcWnd);
    GetWindowRect(other, &rcOther);
    RECT placed = {};
    if (!PlaceApart(rcWnd, rcOther, info.rcWork, &placed)) return false;
    if (!EqualRect(&placed, &rcWnd))
        SetWindowPos(wnd, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}
