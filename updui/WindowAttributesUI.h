#pragma once
#include <windows.h>

namespace UpdUI {

// The values of the markup's "Window" element that shape the native window: its first
// size, the border that resizes it, the caption that drags it, the rounded corners,
// the limits of its size and its opacity.
class CWindowAttributesUI
{
public:
    CWindowAttributesUI();

    void SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{ cx, cy }; }
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetSizeBox(const RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetCaptionRect(const RECT& rcCaption) { m_rcCaption = rcCaption; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{ cx, cy }; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{ cx, cy }; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{ cx, cy }; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }

    // A value outside 0..255 switches hWnd's layered style off; the stored value is
    // clamped. Without a window only the value is kept.
    void SetOpacity(HWND hWnd, int nOpacity);
    int GetOpacity() const { return m_nOpacity; }

    // WM_GETMINMAXINFO: the limits that are set, the system's for the others.
    void ApplyLimits(MINMAXINFO& info) const;

private:
    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    RECT m_rcCaption;
    SIZE m_szRoundCorner;
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    int m_nOpacity;
};

} // namespace UpdUI
