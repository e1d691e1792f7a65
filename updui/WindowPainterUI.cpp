/*
 * Paints a window's control tree, normally into a client-sized off-screen buffer that is then
 * copied to the window, and straight into the paint DC when off-screen painting is off or the
 * buffer could not be made. Paint handles one WM_PAINT. PaintAhead fills the buffer with the whole
 * tree before the window first paints, and m_paintAhead records which parts of that stay valid, so
 * PaintOffscreen repaints only the rest. Stale, DropPaintAhead, Relaid and DropBuffers each take
 * back more of what is kept. With a transparent background, each buffered paint first lays down a
 * backdrop captured at the first such paint. Post-paint controls are drawn after the root, in the
 * order they were added.
 */
#include "WindowPainterUI.h"

#include "ControlUI.h"

namespace UpdUI {

CWindowPainterUI::CWindowPainterUI() : m_bOffscreenPaint(true), m_bAlphaBackground(false), m_bShowUpdateRect(false) { }

void CWindowPainterUI::SetShowUpdateRect(bool bShow)
{
    m_bShowUpdateRect = bShow;
}

void CWindowPainterUI::SetBackgroundTransparent(bool bTrans)
{
    m_bAlphaBackground = bTrans;
}

bool CWindowPainterUI::AddPostPaint(CControlUI* pControl)
{
    // A null control is refused before the array sees it, so PaintTree can cast and call every
    // entry without a check.
    return pControl != nullptr && m_aPostPaintControls.Add(pControl);
}

bool CWindowPainterUI::RemovePostPaint(CControlUI* pControl)
{
    return m_aPostPaintControls.Remove(m_aPostPaintControls.Find(pControl));
}

void CWindowPainterUI::ClearPostPaint()
{
    m_aPostPaintControls.Empty();
}

void CWindowPainterUI::DropBuffers()
{
    // The painted-ahead record describes pixels in the buffer, so it is dropped together with the
    // buffer; kept alone, it would vouch for content that no longer exists.
    m_paintAhead.Drop();
    m_buffers.Drop();
}

void CWindowPainterUI::Relaid()
{
    // After a relayout the pixels painted ahead no longer match the tree. Of the buffers only the
    // backdrop goes, so the next transparent paint captures a new one.
    m_paintAhead.Drop();
    m_buffers.DropBackdrop();
}

void CWindowPainterUI::Stale(const RECT& rc)
{
    m_paintAhead.Stale(rc);
}

void CWindowPainterUI::DropPaintAhead()
{
    m_paintAhead.Drop();
}

HBITMAP CWindowPainterUI::GetOffscreenBitmap() const
{
    return m_buffers.GetOffscreenBitmap();
}

void CWindowPainterUI::PaintTree(CControlUI* pRoot, HDC hDC, const RECT& rcPaint) const
{
    // The root paints first and each post-paint control follows in array order, all clipped to the
    // same rcPaint, so post-paint drawing lands on top of the tree.
    if (pRoot != nullptr) pRoot->DoPaint(hDC, rcPaint);
    for (int i = 0; i < m_aPostPaintControls.GetCount(); ++i) {
        static_cast<CControlUI*>(m_aPostPaintControls[i])->DoPostPaint(hDC, rcPaint);
    }
}

void CWindowPainterUI::FrameUpdateRect(HDC hDC, const RECT& rcPaint) const
{
    if (!m_bShowUpdateRect) return;
    // The pen lives only for this frame: a pen kept for the process would never be freed.
    HPEN hPen = ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
    if (hPen == nullptr) return;
    // The old pen and brush are selected back before DeleteObject, because a pen still selected
    // into a DC must not be deleted. The hollow brush makes Rectangle draw only the outline.
    HPEN hOldPen = static_cast<HPEN>(::SelectObject(hDC, hPen));
    HBRUSH hOldBrush = static_cast<HBRUSH>(::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH)));
    ::Rectangle(hDC, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// The first paint keeps what the window showed as the backdrop of a transparent skin.
void CWindowPainterUI::PaintOffscreen(HWND hWnd, HDC hDcPaint, CControlUI* pRoot, HDC hDcWindow, const RECT& rcPaint)
{
    HDC hDcOffscreen = m_buffers.GetOffscreenDC();
    // SaveDC and RestoreDC bracket the tree paint so that fonts, clipping or origins set by
    // controls do not carry over into the next paint on the shared off-screen DC.
    int iSaveDC = ::SaveDC(hDcOffscreen);
    if (m_bAlphaBackground) {
        if (!m_buffers.HasBackdrop()) {
            RECT rcClient = {};
            ::GetClientRect(hWnd, &rcClient);
            // The backdrop is captured once, from what the window shows at the first buffered
            // paint with a transparent background, and it is reused until Relaid or DropBuffers
            // drops it.
            m_buffers.CaptureBackdrop(hDcPaint, hDcWindow, rcClient, rcPaint);
        }
        // Every buffered paint restores the backdrop under rcPaint first, so translucent controls
        // blend over it and not over their own previous frame.
        m_buffers.CopyBackdrop(hDcOffscreen, rcPaint);
    }
    // Where the buffer was painted ahead and has not changed since, it shows the tree already.
    RECT rcTree = rcPaint;
    // rcTree starts as rcPaint and Take may narrow it. When Take reports false, the tree is
    // painted over rcTree. When it reports true, an empty rcTree means the buffer already shows
    // the tree and nothing is drawn, and a non-empty rcTree is the only part repainted.
    if (!m_paintAhead.Take(rcPaint, &rcTree) || !::IsRectEmpty(&rcTree)) PaintTree(pRoot, hDcOffscreen, rcTree);
    ::RestoreDC(hDcOffscreen, iSaveDC);
    ::BitBlt(hDcWindow, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
             hDcOffscreen, rcPaint.left, rcPaint.top, SRCCOPY);
    // The frame is drawn on the window DC after the copy, so the red outline never enters the
    // buffer and the next copy over that area erases it.
    FrameUpdateRect(hDcWindow, rcPaint);
}

void CWindowPainterUI::MakeOffscreen(HWND hWnd, HDC hDcPaint)
{
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    // The buffer covers the whole client area, so buffer and window coordinates match one to one.
    // For example, rcPaint {10,20,110,70} is copied as a 100 by 50 block from the same place in
    // the buffer.
    m_buffers.MakeOffscreen(hDcPaint, rcClient);
}

void CWindowPainterUI::MakeOffscreenAhead(HWND hWnd, HDC hDcPaint)
{
    if (!m_bOffscreenPaint) return;
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    m_buffers.MakeOffscreenAhead(hDcPaint, rcClient);
}

void CWindowPainterUI::PaintAhead(HWND hWnd, HDC hDcPaint, CControlUI* pRoot)
{
    // pRoot null, a transparent background or off-screen painting turned off all leave nothing
    // painted ahead. The first WM_PAINT then paints everything.
    if (!m_bOffscreenPaint || m_bAlphaBackground || pRoot == nullptr) return;
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    // An empty client area (for instance zero size) gives no buffer to fill.
    if (::IsRectEmpty(&rcClient)) return;
    MakeOffscreen(hWnd, hDcPaint);
    if (!m_buffers.HasOffscreen()) return;
    HDC hDcOffscreen = m_buffers.GetOffscreenDC();
    int iSaveDC = ::SaveDC(hDcOffscreen);
    PaintTree(pRoot, hDcOffscreen, rcClient);
    ::RestoreDC(hDcOffscreen, iSaveDC);
    // The record is made only after the whole client area is drawn. When the buffer could not be
    // made, the early return leaves the record untouched.
    m_paintAhead.Painted();
}

void CWindowPainterUI::Paint(HWND hWnd, HDC hDcPaint, CControlUI* pRoot)
{
    // The buffer is made from the window's own DC before BeginPaint. If it fails, HasOffscreen is
    // false and the else branch paints unbuffered into ps.hdc.
    if (m_bOffscreenPaint) MakeOffscreen(hWnd, hDcPaint);
    PAINTSTRUCT ps = {};
    ::BeginPaint(hWnd, &ps);
    if (m_bOffscreenPaint && m_buffers.HasOffscreen()) {
        PaintOffscreen(hWnd, hDcPaint, pRoot, ps.hdc, ps.rcPaint);
    } else {
        int iSaveDC = ::SaveDC(ps.hdc);
        PaintTree(pRoot, ps.hdc, ps.rcPaint);
        ::RestoreDC(ps.hdc, iSaveDC);
    }
    ::EndPaint(hWnd, &ps);
}

void CWindowPainterUI::PrintClient(HWND hWnd, CControlUI* pRoot, HDC hDC, LPARAM lParam) const
{
    if (pRoot == nullptr || hDC == nullptr) return;
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    int iSaved = ::SaveDC(hDC);
    // The tree is painted over the whole client rectangle, since WM_PRINTCLIENT carries no update
    // region.
    pRoot->DoPaint(hDC, rcClient);
    if ((lParam & PRF_CHILDREN) != 0) {
        for (HWND hWndChild = ::GetWindow(hWnd, GW_CHILD); hWndChild != nullptr;
             hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
            // The child's screen rectangle is mapped into client coordinates, and the negated
            // corner becomes the DC origin. A child at client (30,40) gets origin (-30,-40), so
            // its own (0,0) lands at its place. PRF_NONCLIENT is added so that its frame is
            // printed too, and RestoreDC undoes the last origin.
            RECT rcPos = {};
            ::GetWindowRect(hWndChild, &rcPos);
            ::MapWindowPoints(HWND_DESKTOP, hWnd, reinterpret_cast<LPPOINT>(&rcPos), 2);
            ::SetWindowOrgEx(hDC, -rcPos.left, -rcPos.top, nullptr);
            ::SendMessageW(hWndChild, WM_PRINT, reinterpret_cast<WPARAM>(hDC), lParam | PRF_NONCLIENT);
        }
    }
    ::RestoreDC(hDC, iSaved);
}

} // namespace UpdUI
