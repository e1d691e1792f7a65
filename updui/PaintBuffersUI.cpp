/*
 * Holds a window manager's two paint surfaces. The off-screen one lives in
 * UIShared::COffscreenSurfaceUI. The backdrop is a memory DC with a client-sized bitmap selected
 * into it; CaptureBackdrop makes it, and DropBackdrop, Drop or the destructor frees it.
 */
#include "PaintBuffersUI.h"

namespace UpdUI {

CPaintBuffersUI::CPaintBuffersUI() : m_hDcBackground(nullptr), m_hbmpBackground(nullptr) { }

CPaintBuffersUI::~CPaintBuffersUI()
{
    Drop();
}

void CPaintBuffersUI::Drop()
{
    m_offscreen.Drop();
    DropBackdrop();
}

void CPaintBuffersUI::DropBackdrop()
{
    // The DC goes first so that the bitmap selected into it is released before DeleteObject frees
    // it.
    if (m_hDcBackground != nullptr) ::DeleteDC(m_hDcBackground);
    if (m_hbmpBackground != nullptr) ::DeleteObject(m_hbmpBackground);
    m_hDcBackground = nullptr;
    m_hbmpBackground = nullptr;
}

bool CPaintBuffersUI::HasBackdrop() const
{
    return m_hbmpBackground != nullptr;
}

void CPaintBuffersUI::CaptureBackdrop(HDC hDcPaint, HDC hDcSource, const RECT& rcClient, const RECT& rcPaint)
{
    m_hDcBackground = ::CreateCompatibleDC(hDcPaint);
    m_hbmpBackground =
        ::CreateCompatibleBitmap(hDcPaint, rcClient.right - rcClient.left, rcClient.bottom - rcClient.top);
    // If only one of the pair was made, it is kept until the next drop, and CopyBackdrop then
    // draws nothing.
    if (m_hDcBackground == nullptr || m_hbmpBackground == nullptr) return;
    ::SelectObject(m_hDcBackground, m_hbmpBackground);
    ::BitBlt(m_hDcBackground, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
             hDcSource, rcPaint.left, rcPaint.top, SRCCOPY);
}

void CPaintBuffersUI::CopyBackdrop(HDC hDC, const RECT& rcPaint) const
{
    if (m_hDcBackground == nullptr || m_hbmpBackground == nullptr) return;
    ::BitBlt(hDC, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
             m_hDcBackground, rcPaint.left, rcPaint.top, SRCCOPY);
}

} // namespace UpdUI
