/*
 * Hosts a native read-only, multiline edit window inside a skin control to show the licence text.
 * The native window is created lazily, on the first SetPos or SetInternalVisible once the control
 * has a manager. Text given earlier waits in m_sText until then. Position and visibility are
 * passed on to the native window, and focus is mirrored both ways between the manager and the
 * native window.
 */
#include "MyEdit.h"

namespace {

const DWORD kEditStyle = WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN;
const int kTextInset = 5;
// EM_LIMITTEXT limits only what is typed; text set through SetWindowTextW is not cut to this
// length.
const int kTypedTextLimit = 255;

// Kept for the life of the process: every licence view paints with it.
HBRUSH WhiteBrush()
{
    // Created on first use and never deleted.
    static HBRUSH hBrush = ::CreateSolidBrush(RGB(255, 255, 255));
    return hBrush;
}

} // namespace

CMyEdit::CMyEdit() : m_window(*this) { }

// A native window left behind would route its messages to a deleted object.
CMyEdit::~CMyEdit()
{
    HWND hWnd = m_window.GetWindowHandle();
    if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
}

HWND CMyEdit::GetEditWindowHandle() const
{
    return m_window.GetWindowHandle();
}

void CMyEdit::CreateEditWindowOnce()
{
    // Without a manager there is no paint window to parent the edit to.
    if (m_window.GetWindowHandle() != nullptr || m_pManager == nullptr) return;
    // Created with zero size; SetPos gives it its place.
    HWND hWnd = m_window.Create(m_pManager->GetPaintWindow(), nullptr, kEditStyle, 0, 0, 0, 0, 0);
    if (hWnd == nullptr) return;
    ::SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_pManager->GetDefaultFont()), TRUE);
    ::SetWindowTextW(hWnd, m_sText.GetData());
    ::SendMessageW(hWnd, EM_LIMITTEXT, kTypedTextLimit, 0);
    ::SendMessageW(hWnd, EM_SETMODIFY, FALSE, 0);
    ::SendMessageW(hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    ::EnableWindow(hWnd, TRUE);
}

void CMyEdit::SetText(LPCWSTR pstrText)
{
    m_sText = pstrText;
    HWND hWnd = m_window.GetWindowHandle();
    if (hWnd != nullptr) ::SetWindowTextW(hWnd, m_sText.GetData());
}

void CMyEdit::SetPos(RECT rc)
{
    CreateEditWindowOnce();
    // The base call updates m_rcItem, which the lines below read.
    CControlUI::SetPos(rc);
    if (m_window.GetWindowHandle() == nullptr) return;
    // Only the left and top edges move in: an item at (10,20)-(210,120) puts the edit at (15,25)
    // with size 195×95.
    RECT rcEdit = m_rcItem;
    rcEdit.left += kTextInset;
    rcEdit.top += kTextInset;
    m_window.MoveWindowToRect(rcEdit, true);
}

void CMyEdit::SetVisible(bool bVisible)
{
    if (m_window.GetWindowHandle() != nullptr) m_window.Show(bVisible, true);
    CControlUI::SetVisible(bVisible);
}

void CMyEdit::SetInternalVisible(bool bVisible)
{
    CreateEditWindowOnce();
    if (m_window.GetWindowHandle() != nullptr) m_window.Show(bVisible, true);
    CControlUI::SetInternalVisible(bVisible);
}

UINT CMyEdit::GetControlFlags() const
{
    // Being a tab stop lets keyboard focus reach the control.
    return UIFLAG_TABSTOP;
}

void CMyEdit::DoEvent(TEventRecUI& event)
{
    if (event.type == EventSetFocus) {
        HWND hWnd = m_window.GetWindowHandle();
        // The focus check, together with the one in OnNativeFocus, keeps the two focus handoffs
        // from bouncing between each other.
        if (hWnd != nullptr && ::GetFocus() != hWnd) ::SetFocus(hWnd);
    }
    CControlUI::DoEvent(event);
}

void CMyEdit::OnNativeFocus()
{
    if (m_pManager != nullptr && m_pManager->GetFocus() != this) m_pManager->SetFocus(this);
}

CMyEdit::CEditWindow::CEditWindow(CMyEdit& owner) : m_owner(owner) { }

void CMyEdit::CEditWindow::MoveWindowToRect(const RECT& rc, bool bRepaint)
{
    MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint);
}

LPCWSTR CMyEdit::CEditWindow::GetWindowClassName() const
{
    return L"License";
}

LPCWSTR CMyEdit::CEditWindow::GetSuperClassName() const
{
    return WC_EDITW;
}

LRESULT CMyEdit::CEditWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Both colour messages get a white background and the white brush.
    if (uMsg == WM_CTLCOLOREDIT || uMsg == WM_CTLCOLORSTATIC) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(WhiteBrush());
    }
    if (uMsg == WM_SETFOCUS) {
        // The edit handles its focus first; only then is the owner told, so the manager's focus
        // follows.
        LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        m_owner.OnNativeFocus();
        return lRes;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
