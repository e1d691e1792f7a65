#pragma once
#include <windows.h>

#include "PaintBuffersUI.h"
#include "PtrArrayUI.h"
#include "uishared/PaintAheadUI.h"

namespace UpdUI {

class CControlUI;

// Paints one window's control tree: double-buffered through an off-screen bitmap of
// the client size, over the backdrop the window showed first when the skin's
// background is transparent, with the post-paint controls drawn over the tree and,
// on request, the repainted area framed in red.
class CWindowPainterUI
{
public:
    CWindowPainterUI();
    CWindowPainterUI(const CWindowPainterUI&) = delete;
    CWindowPainterUI& operator=(const CWindowPainterUI&) = delete;

    void SetShowUpdateRect(bool bShow);
    void SetBackgroundTransparent(bool bTrans);

    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    void ClearPostPaint();

    // One WM_PAINT, BeginPaint to EndPaint; hDcPaint is the window's own DC.
    void Paint(HWND hWnd, HDC hDcPaint, CControlUI* pRoot);
    // The whole tree into the back buffer while the window is being shown, before it
    // shows anything: the first WM_PAINT then repaints only what changed since (see
    // UIShared::CPaintAheadUI). Not for a transparent skin, whose backdrop is what the
    // window shows at its first paint.
    void PaintAhead(HWND hWnd, HDC hDcPaint, CControlUI* pRoot);
    // The tree changed at rc, or everywhere: what was painted ahead stops counting there.
    void Stale(const RECT& rc);
    void DropPaintAhead();
    HBITMAP GetOffscreenBitmap() const;
    // WM_PRINTCLIENT: the tree into hDC over the whole client area, then with
    // PRF_CHILDREN each child window at its place.
    void PrintClient(HWND hWnd, CControlUI* pRoot, HDC hDC, LPARAM lParam) const;
    void DropBuffers();
    // After a full relayout: what was painted ahead and the backdrop stop counting, and
    // the off-screen surface follows the client's size when it is next made.
    void Relaid();
    // The off-screen surface made for a window whose tree is still to be built.
    void MakeOffscreenAhead(HWND hWnd, HDC hDcPaint);

private:
    void PaintTree(CControlUI* pRoot, HDC hDC, const RECT& rcPaint) const;
    void MakeOffscreen(HWND hWnd, HDC hDcPaint);
    void PaintOffscreen(HWND hWnd, HDC hDcPaint, CControlUI* pRoot, HDC hDcWindow, const RECT& rcPaint);
    void FrameUpdateRect(HDC hDC, const RECT& rcPaint) const;

    CPaintBuffersUI m_buffers;
    UIShared::CPaintAheadUI m_paintAhead;
    CPtrArrayUI m_aPostPaintControls;
    bool m_bOffscreenPaint;
    bool m_bAlphaBackground;
    bool m_bShowUpdateRect;
};

} // namespace UpdUI
