#pragma once
#include <windows.h>

namespace UIShared {

// A translucent colour blended straight into the pixels of the top-down 32-bit DIB section
// a memory DC draws into (a window's back buffer), with the platform's own arithmetic for a
// premultiplied pixel over another: each byte becomes the colour's plus the old one times
// (255 - alpha) / 255, rounded to the nearest. The platform's blend of one pixel stretched
// over a rectangle costs it tens of nanoseconds a pixel, and a skin's translucent bars and
// panels, a window wide, are a good part of every full paint.
class CTranslucentFillUI
{
public:
    // Blends dwPremultiplied (a premultiplied colour whose alpha is neither 0 nor 255) over
    // rc's part within the DC's clipping. False, with nothing drawn, where it cannot be
    // written so (see CDibTargetUI::Find): the caller blends it.
    static bool Fill(HDC hDC, HBITMAP hTopDown, const RECT& rc, DWORD dwPremultiplied);
};

} // namespace UIShared
