#pragma once
#include <windows.h>

namespace UIShared {

// Whether a window's back buffer was painted before the window showed, and which part of
// it has gone stale since. A first paint costs many times a later one (every image
// decoded and scaled to its drawn size, the first drawing of each text, the back buffer's
// fresh memory), and none of that needs the window on the screen: it is done while the
// window is being shown, and the first WM_PAINT then repaints only what changed since and
// copies the buffer to the window.
class CPaintAheadUI
{
public:
    // The back buffer holds the whole tree as it is now.
    void Painted();
    // The tree changed at rc, through the window manager.
    void Stale(const RECT& rc);
    // The back buffer no longer holds the tree (gone, or the tree changed everywhere).
    void Drop();
    bool IsHeld() const;
    // For the paint of rcPaint: false when the back buffer was not painted ahead; true with
    // the part of rcPaint the tree must be painted again (possibly empty). Either way the
    // paint ahead is used up: later paints repaint what they are asked to.
    bool Take(const RECT& rcPaint, RECT* prcTree);

private:
    bool m_bHeld = false;
    RECT m_rcStale = {};
};

} // namespace UIShared
