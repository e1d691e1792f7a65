/*
 * Routes one window manager's keyboard messages to its controls as UI events. PreHandleMessage
 * runs before translation and may consume TAB, RETURN, ESCAPE and Alt+character. HandleMessage
 * then delivers key-down and char events to whichever control has the focus at that moment. The
 * control that received the key-down is kept in m_pEventKey, so the matching key-up reaches it
 * even after the focus has moved. The manager calls Forget or ForgetControls before a control or
 * tree goes away, so that pointer never outlives its control.
 */
#include "KeyboardInputUI.h"

#include <cwctype>

#include "ControlUI.h"
#include "TreeSearchUI.h"
#include "WindowManagerUI.h"

CKeyboardInputUI::CKeyboardInputUI(CWindowManagerUI& manager) : m_manager(manager), m_pEventKey(nullptr) { }

void CKeyboardInputUI::ForgetControls()
{
    m_pEventKey = nullptr;
}

void CKeyboardInputUI::Forget(CControlUI* pControl)
{
    if (pControl == m_pEventKey) m_pEventKey = nullptr;
}

void CKeyboardInputUI::SendKeyEvent(int type, CControlUI* pTarget, WPARAM wParam, LPARAM lParam)
{
    // The key code is sent twice: cut to a WORD as keyChar, and unchanged in wParam. The modifier
    // flags are read from the keyboard state at send time, not from the message.
    m_manager.SendEvent(pTarget, static_cast<TEventTypeUI>(type), pTarget, m_manager.GetMousePos(),
                        static_cast<WORD>(wParam), CWindowManagerUI::GetMouseKeyFlags(), wParam, lParam);
}

void CKeyboardInputUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CControlUI* pFocus = m_manager.GetFocus();
    switch (uMsg) {
    case WM_KEYDOWN:
        if (pFocus != nullptr) {
            SendKeyEvent(EventKeyDown, pFocus, wParam, lParam);
            m_pEventKey = m_manager.GetFocus(); // the key-down may have moved the focus
        }
        return;
    case WM_KEYUP:
        if (m_pEventKey != nullptr) {
            // The pointer is cleared before the event is sent, so a second WM_KEYUP without a new
            // key-down sends nothing.
            CControlUI* pKey = m_pEventKey;
            m_pEventKey = nullptr;
            SendKeyEvent(EventKeyUp, pKey, wParam, lParam);
        }
        return;
    case WM_CHAR:
        if (pFocus != nullptr) SendKeyEvent(EventChar, pFocus, wParam, lParam);
        return;
    default: return;
    }
}

bool CKeyboardInputUI::PreHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_KEYDOWN: return OnPreKeyDown(wParam);
    case WM_SYSKEYDOWN:
        // System key-downs are reported to the focused control but never consumed, so Alt
        // combinations still reach the system.
        if (m_manager.GetFocus() != nullptr) SendKeyEvent(EventSysKey, m_manager.GetFocus(), wParam, lParam);
        return false;
    case WM_SYSCHAR: return HandleShortcut(wParam);
    default: return false;
    }
}

bool CKeyboardInputUI::OnPreKeyDown(WPARAM wParam)
{
    CControlUI* pFocus = m_manager.GetFocus();
    if (wParam == VK_TAB) {
        // GetKeyState is negative while Shift is held, so a non-negative value means TAB moves
        // forward and Shift+TAB moves backward.
        m_manager.SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    if (wParam == VK_RETURN) {
        CControlUI* pOk = m_manager.FindControl(L"ok");
        // RETURN stays with the focused control when that control is the ok control itself or sets
        // UIFLAG_WANTRETURN. Returning false lets the message go on to translation and
        // HandleMessage.
        if (pOk == nullptr || pOk == pFocus) return false;
        if (pFocus != nullptr && (pFocus->GetControlFlags() & UIFLAG_WANTRETURN) != 0) return false;
        pOk->Activate();
        return true;
    }
    if (wParam == VK_ESCAPE) {
        CControlUI* pCancel = m_manager.FindControl(L"cancel");
        if (pCancel == nullptr) return false;
        pCancel->Activate();
        return true;
    }
    return false;
}

// Alt + a character that no control claims stays with the system (Alt+Space opens
// the window menu).
bool CKeyboardInputUI::HandleShortcut(WPARAM wParam)
{
    CControlUI* pRoot = m_manager.GetRoot();
    if (pRoot == nullptr) return false;
    // The character is upper-cased, so Alt+a and Alt+A find the same shortcut.
    wchar_t ch = static_cast<wchar_t>(towupper(static_cast<wint_t>(wParam)));
    CControlUI* pControl = CTreeSearchUI::ShortcutTarget(pRoot, ch);
    if (pControl == nullptr) return false;
    pControl->SetFocus();
    pControl->Activate();
    return true;
}
