/*
 * Keeps a DIB section and its memory DC together as one surface of the client's size. Make builds
 * them, and MakeAhead also hands the fresh pixels to the page warmer, so the getters, Make and
 * Drop wait for the warmer before anything touches the pixels.
 */
#include "OffscreenSurfaceUI.h"

#include "ImageDecoderUI.h"

namespace UIShared {

COffscreenSurfaceUI::~COffscreenSurfaceUI()
{
    Drop();
}

void COffscreenSurfaceUI::Drop()
{
    // The workers may still be writing the pixels, so the bitmap is freed only after they stop.
    m_warmer.Wait();
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
    if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_size = SIZE{};
}

bool COffscreenSurfaceUI::Make(HDC hDcPaint, const RECT& rcClient)
{
    const SIZE size = { rcClient.right - rcClient.left, rcClient.bottom - rcClient.top };
    // Same size keeps the surface, but a warm started by MakeAhead must end before the caller
    // draws.
    if (m_hBitmap != nullptr && size.cx == m_size.cx && size.cy == m_size.cy) {
        m_warmer.Wait();
        return true;
    }
    Drop();
    m_hDC = ::CreateCompatibleDC(hDcPaint);
    m_hBitmap = CImageDecoderUI::CreateTopDownDib(hDcPaint, size.cx, size.cy, &m_pBits);
    if (m_hDC == nullptr || m_hBitmap == nullptr) {
        Drop();
        return false;
    }
    ::SelectObject(m_hDC, m_hBitmap);
    m_size = size;
    return true;
}

void COffscreenSurfaceUI::MakeAhead(HDC hDcPaint, const RECT& rcClient)
{
    if (m_hBitmap != nullptr || !Make(hDcPaint, rcClient)) return;
    // Bytes are cx times cy times 4; a 1920 by 1080 client gives 8,294,400, well above the
    // warmer's minimum.
    m_warmer.Start(m_pBits, static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy) * sizeof(DWORD));
}

bool COffscreenSurfaceUI::IsMade() const
{
    return m_hBitmap != nullptr;
}

HDC COffscreenSurfaceUI::GetDC() const
{
    m_warmer.Wait();
    return m_hDC;
}

HBITMAP COffscreenSurfaceUI::GetBitmap() const
{
    m_warmer.Wait();
    return m_hBitmap;
}

} // namespace UIShared
