#pragma once
#include <windows.h>

#include <vector>

// What the boss key (Alt+Q) does to the program's windows: the first press
// hides every top-level window the process shows (the skinned windows, the
// notices and the browser engine's popups alike), the next brings back exactly
// those, each in the state and place in the z-order it had, and the one that
// was in front is in front again. A running power-off countdown is never
// hidden: it is put above everything, so a power-off never comes unannounced.
class CBossKeyHiding
{
public:
    bool IsHiding() const { return m_hiding; }
    void Hide();
    // Cleared before any window is shown: showing the main window comes back
    // to its owner through WM_SHOWWINDOW.
    void Reveal();

private:
    struct HiddenWindow
    {
        HWND window;
        bool comesBack; // a tooltip or a menu is hidden for good
    };

    bool m_hiding = false;
    HWND m_front = nullptr;
    std::vector<HiddenWindow> m_windows;
};
