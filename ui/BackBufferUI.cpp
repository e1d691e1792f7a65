#include "BackBufferUI.h"

#include "uishared/ImageDecoderUI.h"

CBackBufferUI::CBackBufferUI()
    : m_hDcOffscreen(nullptr), m_hbmpOffscreen(nullptr), m_szBuffer(), m_pBits(nullptr), m_bShowUpdateRect(false)
{ }

CBackBufferUI::~CBackBufferUI()
{
    Drop();
}

void CBackBufferUI::Drop()
{
    m_warmer.Wait();
    m_paintAhead.Drop();
    if (m_hDcOffscreen != nullptr) ::DeleteDC(m_hDcOffscreen);
    if (m_hbmpOffscreen != nullptr) ::DeleteObject(m_hbmpOffscreen);
    m_hDcOffscreen = nullptr;
    m_hbmpOffscreen = nullptr;
    m_pBits = nullptr;
}

// A DIB section, whose pixels an enlarged backdrop is written into directly.
bool CBackBufferUI::Make(HWND hWnd, HDC hDcPaint)
{
    RECT rcClient = {};
    ::GetClientRect(hWnd, &rcClient);
    const SIZE szClient = { rcClient.right - rcClient.left, rcClient.bottom - rcClient.top };
    if (m_hbmpOffscreen != nullptr && szClient.cx == m_szBuffer.cx && szClient.cy == m_szBuffer.cy) {
        m_warmer.Wait();
        return true;
    }
    Drop();
    m_hDcOffscreen = ::CreateCompatibleDC(hDcPaint);
    m_hbmpOffscreen = UIShared::CImageDecoderUI::CreateTopDownDib(hDcPaint, szClient.cx, szClient.cy, &m_pBits);
    if (m_hDcOffscreen == nullptr || m_hbmpOffscreen == nullptr) {
        Drop();
        return false;
    }
    ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
    m_szBuffer = szClient;
    return true;
}

void CBackBufferUI::MakeAhead(HWND hWnd, HDC hDcPaint)
{
    if (m_hbmpOffscreen != nullptr || !Make(hWnd, hDcPaint)) return;
    m_warmer.Start(m_pBits, static_cast<size_t>(m_szBuffer.cx) * static_cast<size_t>(m_szBuffer.cy) * sizeof(DWORD));
}

HDC CBackBufferUI::GetDC() const
{
    m_warmer.Wait();
    return m_hDcOffscreen;
}

HBITMAP CBackBufferUI::GetBitmap() const
{
    m_warmer.Wait();
    return m_hbmpOffscreen;
}

void CBackBufferUI::SetShowUpdateRect(bool bShow)
{
    m_bShowUpdateRect = bShow;
}

void CBackBufferUI::CopyToWindow(const PAINTSTRUCT& ps) const
{
    m_warmer.Wait();
    ::BitBlt(ps.hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, m_hDcOffscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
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
