/*
 * Ties a C++ object to a Win32 window. Create registers either a plain class or a superclass of a
 * named system class, then passes the object as the creation parameter. On WM_NCCREATE the static
 * procedure stores the object in the window's user data, or in a window property for superclasses,
 * and routes every later message to the virtual HandleMessage. WM_NCDESTROY unhooks the object
 * before OnFinalMessage, the last call it receives for that window. RunModalLoop pumps messages
 * with the owner disabled until the window is destroyed, taking its result from the WM_CLOSE that
 * Close posts.
 */
#include "WindowWnd.h"

#include "WindowManagerUI.h"
#include "uishared/WindowClassUI.h"

namespace UpdUI {

namespace {

// Window property that carries the object of a superclassed window: the system
// class may use the user data itself.
const wchar_t kSuperclassProp[] = L"WndX";

// The owner is enabled before SetFocus, since a disabled window cannot take the focus.
void ReturnFocusToOwner(HWND hWndOwner)
{
    if (hWndOwner == nullptr) return;
    ::EnableWindow(hWndOwner, TRUE);
    ::SetFocus(hWndOwner);
}

} // namespace

// m_OldWndProc starts as DefWindowProcW, so a plain-class window forwards unhandled messages there
// through HandleMessage and FinishWindow.
CWindowWnd::CWindowWnd() : m_hWnd(nullptr), m_OldWndProc(::DefWindowProcW), m_bSubclassed(false) { }

HWND CWindowWnd::GetWindowHandle() const
{
    return m_hWnd;
}

LPCWSTR CWindowWnd::GetSuperClassName() const
{
    // Returning a system class name here makes Create register a superclass of it instead of a
    // plain class.
    return nullptr;
}

UINT CWindowWnd::GetClassStyle() const
{
    return 0;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx, int cy,
                        HMENU hMenu)
{
    // Registration runs on each Create. When it fails, null is returned before any window is made.
    bool bRegistered = GetSuperClassName() != nullptr ? RegisterSuperclass() : RegisterWindowClass();
    if (!bRegistered) return nullptr;
    // this travels as the creation parameter. AttachOnCreate sets m_hWnd during WM_NCCREATE, so
    // messages sent inside CreateWindowExW already see it; this assignment stores the same handle,
    // or null on failure.
    m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                               CWindowManagerUI::GetInstance(), this);
    return m_hWnd;
}

HWND CWindowWnd::CreateInRect(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                              HMENU hMenu)
{
    // rc {100,50,400,250} becomes x 100, y 50, cx 300, cy 200.
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                  hMenu);
}

void CWindowWnd::Unsubclass()
{
    // Nothing is done unless the window still exists and is marked subclassed. Afterwards the
    // saved procedure is back in place and forwarding falls back to DefWindowProcW.
    if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::Show(bool bShow, bool bTakeFocus)
{
    // With bTakeFocus false the window is shown without being activated.
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, !bShow ? SW_HIDE : (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE));
}

// The owner is re-enabled as soon as the window is asked to close, before the window
// goes away, so that activation returns to it rather than to some other program.
UINT CWindowWnd::RunModalLoop()
{
    UINT nRet = 0;
    // The owner is read before the window shows. Disabling it keeps input on this window for as
    // long as the loop runs.
    HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    if (hWndOwner != nullptr) ::EnableWindow(hWndOwner, FALSE);
    bool bQuit = false;
    WPARAM quitCode = 0;
    MSG msg = {};
    // The loop ends when the window is destroyed, not at WM_CLOSE, which only records nRet. The
    // window's handling of WM_CLOSE must destroy it for the loop to end.
    while (::IsWindow(m_hWnd)) {
        BOOL bRet = ::GetMessageW(&msg, nullptr, 0, 0);
        // One message could not be taken (a negative status, not only -1, for a
        // WM_COPYDATA of megabytes): msg still holds the one before, which must
        // not run twice, and the box stays until it is answered.
        if (bRet < 0) continue;
        if (bRet == 0) {
            // WM_QUIT ends this loop early; its code is kept and posted again below so the
            // enclosing loop also quits.
            bQuit = true;
            quitCode = msg.wParam;
            break;
        }
        // Only a posted WM_CLOSE passes through GetMessage. Close puts nRet in wParam, and a sent
        // WM_CLOSE leaves the result at 0.
        if (msg.hwnd == m_hWnd && msg.message == WM_CLOSE) {
            nRet = static_cast<UINT>(msg.wParam);
            ReturnFocusToOwner(hWndOwner);
        }
        // PreTranslateAll gets each message first; a true result means it was consumed and is not
        // dispatched.
        if (!CWindowManagerUI::PreTranslateAll(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The owner is enabled again here as well, covering a window destroyed without WM_CLOSE and an
    // exit through WM_QUIT.
    ReturnFocusToOwner(hWndOwner);
    if (bQuit) ::PostQuitMessage(static_cast<int>(quitCode));
    return nRet;
}

void CWindowWnd::CenterWindow()
{
    UIShared::CWindowClassUI::CenterOnOwner(m_hWnd);
}

LRESULT CWindowWnd::SendWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::Close(UINT nRet)
{
    // The message is posted rather than sent so that RunModalLoop's GetMessage sees it and takes
    // nRet from it.
    if (!::IsWindow(m_hWnd)) return;
    ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

bool CWindowWnd::RegisterWindowClass()
{
    return UIShared::CWindowClassUI::RegisterPlain(GetClassStyle(), CWindowWnd::WindowProc,
                                                   CWindowManagerUI::GetInstance(), nullptr, GetWindowClassName());
}

bool CWindowWnd::RegisterSuperclass()
{
    // The address of m_OldWndProc is handed over; HandleMessage and FinishWindow call that
    // procedure as the one beneath this class.
    return UIShared::CWindowClassUI::RegisterSuperclass(GetSuperClassName(), GetWindowClassName(),
                                                        CWindowWnd::SuperclassProc, CWindowManagerUI::GetInstance(),
                                                        &m_OldWndProc);
}

CWindowWnd* CWindowWnd::AttachOnCreate(HWND hWnd, LPARAM lParam)
{
    LPCREATESTRUCTW lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    // lpCreateParams is the this passed by Create. It is null for a window of this class made some
    // other way, and the procedures then fall back to DefWindowProcW.
    CWindowWnd* pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
    if (pThis != nullptr) pThis->m_hWnd = hWnd;
    return pThis;
}

// WM_NCDESTROY: the saved procedure sees the message first; the object forgets the
// window before OnFinalMessage, which may delete the object.
LRESULT CWindowWnd::FinishWindow(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool bUsesProp)
{
    LRESULT lRes = ::CallWindowProcW(m_OldWndProc, hWnd, uMsg, wParam, lParam);
    // A plain-class window loses its user-data pointer here, so any message arriving afterwards
    // finds none and goes to DefWindowProcW.
    if (!bUsesProp) ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    Unsubclass();
    if (bUsesProp) ::RemovePropW(hWnd, kSuperclassProp);
    // m_hWnd is cleared before OnFinalMessage, since that call may delete the object.
    m_hWnd = nullptr;
    OnFinalMessage(hWnd);
    // The result was kept in a local so that it can be returned even when the object is gone.
    return lRes;
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        // WM_NCCREATE is the first message to carry lpCreateParams. Messages before it, such as
        // WM_GETMINMAXINFO, find no pointer and go to DefWindowProcW.
        pThis = AttachOnCreate(hWnd, lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    } else {
        pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // WM_NCDESTROY is the last message a window receives, so the object is detached there.
        if (uMsg == WM_NCDESTROY && pThis != nullptr) return pThis->FinishWindow(hWnd, uMsg, wParam, lParam, false);
    }
    if (pThis == nullptr) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return pThis->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::SuperclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        pThis = AttachOnCreate(hWnd, lParam);
        ::SetPropW(hWnd, kSuperclassProp, static_cast<HANDLE>(pThis));
    } else {
        // Superclassed windows keep the object in a property, and FinishWindow removes it.
        pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, kSuperclassProp));
        if (uMsg == WM_NCDESTROY && pThis != nullptr) return pThis->FinishWindow(hWnd, uMsg, wParam, lParam, true);
    }
    if (pThis == nullptr) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return pThis->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages a derived class does not handle go to the procedure beneath, which is
    // DefWindowProcW for plain classes.
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) { }

} // namespace UpdUI
