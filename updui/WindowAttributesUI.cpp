/*
 * Stores the values of a window's "Window" element and applies two of them to a live window: the
 * opacity through the layered-window API, and the size limits into a WM_GETMINMAXINFO reply.
 */
#include "WindowAttributesUI.h"

namespace UpdUI {

CWindowAttributesUI::CWindowAttributesUI()
    : m_szInitWindowSize(), m_rcSizeBox(), m_rcCaption(), m_szRoundCorner(), m_szMinWindow(), m_szMaxWindow(),
      m_nOpacity(255)
{ }

void CWindowAttributesUI::SetOpacity(HWND hWnd, int nOpacity)
{
    // The value is clamped before the window is checked, so it is kept even without a window: 300
    // is stored as 255 and -5 as 0.
    m_nOpacity = nOpacity < 0 ? 0 : (nOpacity > 255 ? 255 : nOpacity);
    if (hWnd == nullptr || !::IsWindow(hWnd)) return;
    typedef BOOL(WINAPI * PFNSETLAYEREDWINDOWATTRIBUTES)(HWND, COLORREF, BYTE, DWORD);
    // The function is looked up in the already-loaded User32 at run time; if the export is not
    // found, only the stored value changes.
    HMODULE hUser32 = ::GetModuleHandleW(L"User32.dll");
    if (hUser32 == nullptr) return;
    PFNSETLAYEREDWINDOWATTRIBUTES pfnSetLayered =
        reinterpret_cast<PFNSETLAYEREDWINDOWATTRIBUTES>(::GetProcAddress(hUser32, "SetLayeredWindowAttributes"));
    if (pfnSetLayered == nullptr) return;
    LONG_PTR dwStyle = ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
    if (nOpacity < 0 || nOpacity > 255)
        dwStyle &= ~static_cast<LONG_PTR>(WS_EX_LAYERED);
    else
        dwStyle |= WS_EX_LAYERED;
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, dwStyle);
    pfnSetLayered(hWnd, 0, static_cast<BYTE>(m_nOpacity), LWA_ALPHA);
}

void CWindowAttributesUI::ApplyLimits(MINMAXINFO& info) const
{
    // A zero or negative size on an axis leaves the system's limit for that axis in place.
    if (m_szMinWindow.cx > 0) info.ptMinTrackSize.x = m_szMinWindow.cx;
    if (m_szMinWindow.cy > 0) info.ptMinTrackSize.y = m_szMinWindow.cy;
    if (m_szMaxWindow.cx > 0) info.ptMaxTrackSize.x = m_szMaxWindow.cx;
    if (m_szMaxWindow.cy > 0) info.ptMaxTrackSize.y = m_szMaxWindow.cy;
}

} // namespace UpdUI
