#pragma once
#include <windows.h>

// Keeps two of the program's top-level windows from covering each other: the
// power-off countdown and the settings dialog both open in the middle of the
// screen, and one over the other hid the buttons the user needed (a click
// meant for the dialog's time boxes landed on the countdown).
class CWindowsApart
{
public:
    // The window that opens goes beside the one already there when they
    // overlap; where the screen has no room for that, the one already there
    // goes beside the new one. Null windows are left alone.
    static void KeepApart(HWND opening, HWND shown);
    // Moves wnd, when it overlaps other, to the nearest place beside other
    // (below, above, right or left of it) inside the work area of other's
    // monitor. A screen too small for both leaves wnd where it is; false then.
    static bool MoveApart(HWND wnd, HWND other);
    // The place for a window of this rectangle: the same rectangle when it is
    // clear of other, else the nearest one beside other inside work.
    static bool PlaceApart(const RECT& wnd, const RECT& other, const RECT& work, RECT* placed);

private:
    static const int kGap = 8;
};
