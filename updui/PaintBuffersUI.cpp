#include "PaintBuffersUI.h"

#include "uishared/ImageDecoderUI.h"

namespace UpdUI {

CPaintBuffersUI::CPaintBuffersUI()
    : m_hDcOffscreen(nullptr), m_hDcBackground(nullptr), m_hbmpOffscreen(nullptr), m_hbmpBackground(nullptr),
      m_szOffscreen(), m_pOffscreenBits(nullptr)
{ }

CPaintBuffersUI::~CPaintBuffersUI()
{
    Drop();
}

void CPaintBuffersUI::Drop()
{
    DropOffscreen();
    DropBackdrop();
}

void CPaintBuffersUI::DropOffscreen()
{
    m_warmer.Wait();
    if (m_hDcOffscreen != nullptr) ::DeleteDC(m_hDcOffscreen);
    if (m_hbmpOffscreen != nullptr) ::DeleteObject(m_hbmpOffscreen);
    m_hDcOffscreen = nullptr;
    m_hbmpOffscreen = nullptr;
    m_pOffscreenBits = nullptr;
}

void CPaintBuffersUI::DropBackdrop()
{
    if (m_hDcBackground != nullptr) ::DeleteDC(m_hDcBackground);
    if (m_hbmpBackground != nullptr) ::DeleteObject(m_hbmpBackground);
    m_hDcBackground = nullptr;
    m_hbmpBackground = nullptr;
}

void CPaintBuffersUI::MakeOffscreen(HDC hDcPaint, const RECT& rcClient)
{
    const SIZE szClient = { rcClient.right - rcClient.left, rcClient.bottom - rcClient.top };
    if (m_hbmpOffscreen != nullptr && szClient.cx == m_szOffscreen.cx && szClient.cy == m_szOffscreen.cy) {
        m_warmer.Wait();
        return;
    }
    DropOffscreen();
    m_hDcOffscreen = ::CreateCompatibleDC(hDcPaint);
    m_hbmpOffscreen =
        UIShared::CImageDecoderUI::CreateTopDownDib(hDcPaint, szClient.cx, szClient.cy, &m_pOffscreenBits);
    m_szOffscreen = szClient;
    // Selected for the surface's whole life: no other DC draws into it, and selecting it
    // for every paint would cost two calls each time. A DIB section, whose pixels an
    // enlarged backdrop is written into directly.
    if (m_hDcOffscreen != nullptr && m_hbmpOffscreen != nullptr) ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
}

void CPaintBuffersUI::MakeOffscreenAhead(HDC hDcPaint, const RECT& rcClient)
{
    if (m_hbmpOffscreen != nullptr) return;
    MakeOffscreen(hDcPaint, rcClient);
    if (!HasOffscreen()) return;
    m_warmer.Start(m_pOffscreenBits,
                   static_cast<size_t>(m_szOffscreen.cx) * static_cast<size_t>(m_szOffscreen.cy) * sizeof(DWORD));
}

bool CPaintBuffersUI::HasOffscreen() const
{
    return m_hDcOffscreen != nullptr && m_hbmpOffscreen != nullptr;
}

HDC CPaintBuffersUI::GetOffscreenDC() const
{
    m_warmer.Wait();
    return m_hDcOffscreen;
}

HBITMAP CPaintBuffersUI::GetOffscreenBitmap() const
{
    m_warmer.Wait();
    return m_hbmpOffscreen;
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
