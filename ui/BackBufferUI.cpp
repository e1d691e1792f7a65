/*
 * Holds one window's off-screen surface and paint-ahead state. It sizes the surface from the
 * window's client rectangle and puts only the repainted part on screen. Make and MakeAhead read
 * the client rectangle and pass it, with the paint DC, to the surface. CopyToWindow blits the
 * surface at the same coordinates as ps.rcPaint.
 */
#include "BackBufferUI.h"

CBackBufferUI::CBackBufferUI() : m_bShowUpdateRect(false) { }

void CBackBufferUI::Drop()
{
    m_paintAhead.Drop();
    m_surface.Drop();
}

bool CBackBufferUI::Make(HWND hWnd, HDC hDcPaint)
{
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    return m_surface.Make(hDcPaint, rcClient);
}

void CBackBufferUI::MakeAhead(HWND hWnd, HDC hDcPaint)
{
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    m_surface.MakeAhead(hDcPaint, rcClient);
}

void CBackBufferUI::SetShowUpdateRect(bool bShow)
{
    m_bShowUpdateRect = bShow;
}

void CBackBufferUI::CopyToWindow(const PAINTSTRUCT& ps) const
{
    ::BitBlt(ps.hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, m_surface.GetDC(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    // The frame goes onto the window DC after the copy and never into the back buffer, so the next
    // copy of that area paints over it.
    if (m_bShowUpdateRect) FrameUpdateRect(ps);
}

void CBackBufferUI::FrameUpdateRect(const PAINTSTRUCT& ps) const
{
    // One pen for the process's life: framing is a debugging aid, never freed.
    static const HPEN hUpdateRectPen = ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
    HGDIOBJ hOldPen = ::SelectObject(ps.hdc, hUpdateRectPen);
    HGDIOBJ hOldBrush = ::SelectObject(ps.hdc, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(ps.hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    ::SelectObject(ps.hdc, hOldBrush);
    ::SelectObject(ps.hdc, hOldPen);
}
