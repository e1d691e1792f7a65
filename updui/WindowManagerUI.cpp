/*
 * Runs one native window's control tree. Window messages pass the message filters, then
 * HandleOwnMessage, which lays out, paints and reflects child-window messages, and gives the rest
 * to the mouse and keyboard helpers, which raise control events through SendEvent. Named controls
 * are registered when a tree is attached. When a tree is detached, every control is reaped from
 * each table, and deletion waits for WM_UPDUI_CLEANUP. Layout is deferred through m_bUpdateNeeded
 * until a paint, PaintAhead or LayOutPendingChanges. A static list of managers lets the shared
 * message loop offer each message to the manager that owns its window.
 */
#include "WindowManagerUI.h"

#include <cwchar>
#include <cwctype>

#include "ControlUI.h"
#include "TreeSearchUI.h"
#include "uishared/ParentChainUI.h"

namespace UpdUI {

namespace {

// The bucket count of the name table m_mNameHash.
const int kMapBuckets = 83;
// Added to the message number when a parent's WM_COMMAND, WM_CTLCOLOR* or WM_NOTIFY is sent back
// to the child window that raised it, so the child gets it under a number apart from the original.
const UINT kReflectOffset = 0x2000;

// This is a substring test, so any class whose name contains pstrPart matches; a control that
// reports no class never matches.
bool ClassNameContains(CControlUI* pControl, LPCWSTR pstrPart)
{
    LPCWSTR pstrClass = pControl->GetControlClass();
    return pstrClass != nullptr && wcsstr(pstrClass, pstrPart) != nullptr;
}

} // namespace

CPtrArrayUI CWindowManagerUI::m_aManagers;
bool CWindowManagerUI::m_bProcessSetUp = false;

CWindowManagerUI::CWindowManagerUI()
    : m_hWndPaint(nullptr), m_hDcPaint(nullptr), m_mouse(*this), m_keyboard(*this), m_pRoot(nullptr), m_pFocus(nullptr),
      m_bFirstLayout(true), m_bUpdateNeeded(false), m_bFocusNeeded(false), m_mNameHash(kMapBuckets),
      m_pParentManager(nullptr)
{
    // Process-wide set-up runs once, in the first manager constructed, and the flag is never reset
    // when managers are destroyed.
    if (!m_bProcessSetUp) {
        m_bProcessSetUp = true;
        INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES };
        ::InitCommonControlsEx(&icc);
        ::LoadLibraryW(L"msimg32.dll");
    }
    m_resources.InitDefaultFont(GetDefaultFontName());
}

// The tree goes first: its controls reap themselves from the tables below.
CWindowManagerUI::~CWindowManagerUI()
{
    // Queued controls are deleted first. m_pRoot is cleared before its delete, so nothing reached
    // from the controls' destructors sees a root that is half destroyed.
    DeleteDelayedCleanup();
    CControlUI* pRoot = m_pRoot;
    m_pRoot = nullptr;
    delete pRoot;
    m_notify.Clear();
    m_mNameHash.RemoveAll();
    m_resources.Release();
    RemoveAllOptionGroups();
    RemoveAllTimers();
    m_mouse.DestroyToolTip();
    m_painter.DropBuffers();
    if (m_hDcPaint != nullptr) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_browsers.RemoveAll(this);
    // The manager leaves the static list, so PreTranslateAll no longer offers it messages.
    int iIndex = m_aManagers.Find(this);
    if (iIndex >= 0) m_aManagers.Remove(iIndex);
}

void CWindowManagerUI::Init(HWND hWnd)
{
    if (hWnd == nullptr) return;
    // A repeated Init releases the DC of the previous window before it takes the new one.
    if (m_hDcPaint != nullptr) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_hWndPaint = hWnd;
    m_hDcPaint = ::GetDC(hWnd);
    m_resources.SetPaintDC(m_hDcPaint);
    // A manager is listed only once, however often Init runs.
    if (m_aManagers.Find(this) < 0) m_aManagers.Add(this);
    // Made while the skin is built, which follows: see UIShared::CPageWarmerUI.
    m_painter.MakeOffscreenAhead(hWnd, m_hDcPaint);
}

HWND CWindowManagerUI::GetPaintWindow() const
{
    return m_hWndPaint;
}

HDC CWindowManagerUI::GetPaintDC() const
{
    return m_hDcPaint;
}

HBITMAP CWindowManagerUI::GetOffscreenBitmap() const
{
    return m_painter.GetOffscreenBitmap();
}

POINT CWindowManagerUI::GetMousePos() const
{
    return m_mouse.GetMousePos();
}

CControlUI* CWindowManagerUI::GetRoot() const
{
    return m_pRoot;
}

// ---------------------------------------------------------------- window attributes

void CWindowManagerUI::SetInitSize(int cx, int cy)
{
    m_attributes.SetInitSize(cx, cy);
    // The window is resized at once only while no tree is attached and a window exists; otherwise
    // the size is only stored.
    if (m_pRoot == nullptr && m_hWndPaint != nullptr) {
        ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CWindowManagerUI::SetShowUpdateRect(bool bShow)
{
    m_painter.SetShowUpdateRect(bShow);
}

void CWindowManagerUI::SetBackgroundTransparent(bool bTrans)
{
    m_painter.SetBackgroundTransparent(bTrans);
}

// ---------------------------------------------------------------- control tree

bool CWindowManagerUI::AttachRoot(CControlUI* pControl)
{
    // Focus is dropped while the old tree is still attached, so the old focused control still gets
    // its kill-focus event and notification.
    SetFocus(nullptr);
    m_keyboard.ForgetControls();
    m_mouse.ForgetControls();
    if (m_pRoot != nullptr) {
        m_painter.ClearPostPaint();
        // The old root is reaped now but deleted later, since code of its controls may still be
        // running up the call stack.
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = pControl;
    // The next paint lays out the whole tree, sends "windowinit" and moves focus to the first tab
    // stop.
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    m_bFocusNeeded = true;
    return InitControls(pControl, nullptr);
}

bool CWindowManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent)
{
    if (pControl == nullptr) return false;
    // Without an explicit parent, the control keeps the parent it already has.
    pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent(), true);
    pControl->FindControl(RegisterNameCallback, this, UIFIND_ALL);
    return true;
}

void CWindowManagerUI::ReapObjects(CControlUI* pControl)
{
    if (pControl == nullptr) return;
    // Each pointer and table of the manager drops pControl, so none of them can call it after it
    // is deleted.
    if (m_pRoot == pControl) m_pRoot = nullptr;
    if (m_pFocus == pControl) m_pFocus = nullptr;
    m_keyboard.Forget(pControl);
    m_mouse.Forget(pControl);
    KillTimers(pControl);
    CStringUI sName = pControl->GetName();
    // The name entry is removed only while it still points to this control, so another control
    // registered later under the same name keeps its entry.
    if (!sName.IsEmpty() && m_mNameHash.Find(sName.GetData(), false) == pControl) m_mNameHash.Remove(sName.GetData());
    m_notify.ForgetSender(pControl);
    // The lists below are walked later by painting, message translation and option
    // selection; a dead control left in them would be called after it is gone.
    m_painter.RemovePostPaint(pControl);
    RemoveBrowser(pControl);
    m_optionGroups.RemoveFromAll(pControl);
}

// A detached subtree no longer reaches this manager from its destructors, so every
// control in it is reaped now: no name, timer, notification or pointer of the manager
// may still refer to it when it is deleted.
void CWindowManagerUI::AddDelayedCleanup(CControlUI* pControl)
{
    if (pControl == nullptr) return;
    // Reaper::Visit reaps every control of the subtree, whether visible or not, and returns null
    // so the walk never stops early.
    struct Reaper
    {
        static CControlUI* CALLBACK Visit(CControlUI* pThis, LPVOID pData)
        {
            static_cast<CWindowManagerUI*>(pData)->ReapObjects(pThis);
            return nullptr;
        }
    };
    pControl->FindControl(Reaper::Visit, this, UIFIND_ALL);
    pControl->SetManager(nullptr, nullptr, false);
    // When the queue cannot take the control, it is deleted at once.
    if (!m_aDelayedCleanup.Add(pControl)) {
        delete pControl;
        return;
    }
    // Deletion waits for the posted message, so no control is deleted while its own handler is
    // still on the stack. Without a window, the queue is emptied only by the destructor.
    if (m_hWndPaint != nullptr) ::PostMessageW(m_hWndPaint, WM_UPDUI_CLEANUP, 0, 0);
}

void CWindowManagerUI::DeleteDelayedCleanup()
{
    // The queue is taken from the front until it is empty, so any control queued during a delete
    // is deleted too.
    while (!m_aDelayedCleanup.IsEmpty()) {
        CControlUI* pControl = static_cast<CControlUI*>(m_aDelayedCleanup[0]);
        m_aDelayedCleanup.Remove(0);
        delete pControl;
    }
}

CControlUI* CWindowManagerUI::FindControl(LPCWSTR pstrName)
{
    return static_cast<CControlUI*>(m_mNameHash.Find(pstrName, false));
}

CControlUI* CWindowManagerUI::FindControlAt(POINT pt) const
{
    return CTreeSearchUI::ControlAt(m_pRoot, pt);
}

void CWindowManagerUI::NeedUpdate()
{
    m_bUpdateNeeded = true;
}

void CWindowManagerUI::LayOutPendingChanges()
{
    if (!m_bUpdateNeeded || m_pRoot == nullptr || m_hWndPaint == nullptr) return;
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    if (!::IsRectEmpty(&rcClient)) LayoutTree();
}

void CWindowManagerUI::Invalidate(const RECT& rcItem)
{
    if (m_hWndPaint == nullptr || m_bLayingOutWhole) return;
    ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
    m_painter.Stale(rcItem);
}

CControlUI* CALLBACK CWindowManagerUI::RegisterNameCallback(CControlUI* pThis, LPVOID pData)
{
    CWindowManagerUI* pManager = static_cast<CWindowManagerUI*>(pData);
    CStringUI sName = pThis->GetName();
    // Controls without a name are not registered and cannot be found by FindControl.
    if (!sName.IsEmpty()) pManager->m_mNameHash.Set(sName.GetData(), pThis);
    return nullptr;
}

CControlUI* CALLBACK CWindowManagerUI::FindPointCallback(CControlUI* pThis, LPVOID /*pData*/)
{
    // The first control visited ends the search, so the caller's search flags decide which control
    // that is.
    return pThis;
}

CControlUI* CALLBACK CWindowManagerUI::UpdateNeededCallback(CControlUI* pThis, LPVOID /*pData*/)
{
    return pThis->IsUpdateNeeded() ? pThis : nullptr;
}

// ---------------------------------------------------------------- focus and capture

CControlUI* CWindowManagerUI::GetFocus() const
{
    return m_pFocus;
}

bool CWindowManagerUI::IsOwnControl(CControlUI* pControl) const
{
    return pControl != nullptr && pControl->GetManager() == this;
}

// The focused control hears that it loses the focus to pNewFocus.
void CWindowManagerUI::KillFocus(CControlUI* pNewFocus)
{
    if (m_pFocus == nullptr) return;
    CControlUI* pOld = m_pFocus;
    // m_pFocus still names the old control while its event and notification run.
    SendEvent(pOld, EventKillFocus, pNewFocus, 0, GetMouseKeyFlags(), 0, 0);
    SendNotify(pOld, L"killfocus");
    m_pFocus = nullptr;
}

void CWindowManagerUI::SetFocus(CControlUI* pControl)
{
    // Native focus is moved to the paint window when focus changes, so the window receives the
    // keyboard input meant for its controls.
    if (m_hWndPaint != nullptr && ::GetFocus() != m_hWndPaint && pControl != m_pFocus) ::SetFocus(m_hWndPaint);
    if (pControl == m_pFocus) return;
    KillFocus(pControl);
    if (pControl == nullptr) return;
    // A control that belongs to another manager, is hidden or is disabled gets no focus. The old
    // focus has already been killed, so focus ends as null.
    if (!IsOwnControl(pControl) || !pControl->IsVisible() || !pControl->IsEnabled()) return;
    m_pFocus = pControl;
    SendEvent(pControl, EventSetFocus, pControl, 0, GetMouseKeyFlags(), 0, 0);
    SendNotify(pControl, L"setfocus");
}

CControlUI* CALLBACK CWindowManagerUI::TabOrderCallback(CControlUI* pThis, LPVOID pData)
{
    CTreeSearchUI::TTabSearchUI* pInfo = static_cast<CTreeSearchUI::TTabSearchUI*>(pData);
    // Forward: the walk marks the focused control, and the next tab stop after it is returned.
    // Backward: the last tab stop seen before the focused control is returned. With no focus, the
    // first tab stop is returned.
    if (pThis == pInfo->pFocus) {
        if (pInfo->bForward)
            pInfo->bNextIsIt = true;
        else
            return pInfo->pLast;
        return nullptr;
    }
    if ((pThis->GetControlFlags() & UIFLAG_TABSTOP) == 0) return nullptr;
    pInfo->pLast = pThis;
    if (pInfo->bNextIsIt || pInfo->pFocus == nullptr) return pThis;
    return nullptr;
}

bool CWindowManagerUI::SetNextTabControl(bool bForward)
{
    // While a layout is pending, positions are stale, so a forward move is deferred.
    // m_bFocusNeeded makes the next paint call here again after its layout. A backward move is not
    // deferred.
    if (m_bUpdateNeeded && bForward) {
        m_bFocusNeeded = true;
        m_painter.DropPaintAhead();
        if (m_hWndPaint != nullptr) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
        return true;
    }
    // When no tab stop is found, focus stays where it is; the pending flag is cleared either way.
    CControlUI* pNext = CTreeSearchUI::NextTabStop(m_pRoot, m_pFocus, bForward);
    if (pNext != nullptr) SetFocus(pNext);
    m_bFocusNeeded = false;
    return true;
}

void CWindowManagerUI::SetFocusNeeded(CControlUI* pControl)
{
    if (m_hWndPaint != nullptr) ::SetFocus(m_hWndPaint);
    if (pControl == nullptr) return;
    KillFocus(pControl);
    if (m_pRoot != nullptr) {
        // m_pFocus is set directly, with no events, to the tab stop before pControl, so the
        // deferred forward step run by the next paint moves on from there.
        m_pFocus = CTreeSearchUI::TabStopBefore(m_pRoot, pControl);
        m_pRoot->NeedUpdate();
    }
    m_bFocusNeeded = true;
}

void CWindowManagerUI::SetCapture()
{
    m_mouse.SetCapture();
}

void CWindowManagerUI::ReleaseCapture()
{
    m_mouse.ReleaseCapture();
}

bool CWindowManagerUI::IsCaptured() const
{
    return m_mouse.IsCaptured();
}

// ---------------------------------------------------------------- timers

bool CWindowManagerUI::SetTimer(CControlUI* pControl, UINT nTimerKey, UINT uElapse)
{
    // A timer needs both a control and a window, since the native timer is set on the paint
    // window.
    if (pControl == nullptr || m_hWndPaint == nullptr) return false;
    return m_timers.SetTimer(m_hWndPaint, pControl, nTimerKey, uElapse);
}

bool CWindowManagerUI::KillTimer(CControlUI* pControl, UINT nTimerKey)
{
    return m_timers.KillTimer(m_hWndPaint, pControl, nTimerKey);
}

void CWindowManagerUI::KillTimers(CControlUI* pControl)
{
    m_timers.KillTimersOf(m_hWndPaint, pControl);
}

void CWindowManagerUI::RemoveAllTimers()
{
    m_timers.KillAll();
}

// ---------------------------------------------------------------- listeners

bool CWindowManagerUI::AddNotifier(INotifyUI* pNotifier)
{
    return m_notify.AddNotifier(pNotifier);
}

bool CWindowManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter)
{
    return m_preMessageFilters.Add(pFilter);
}

bool CWindowManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter)
{
    return m_preMessageFilters.Remove(pFilter);
}

bool CWindowManagerUI::AddMessageFilter(IMessageFilterUI* pFilter)
{
    return m_messageFilters.Add(pFilter);
}

bool CWindowManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter)
{
    return m_messageFilters.Remove(pFilter);
}

bool CWindowManagerUI::AddPostPaint(CControlUI* pControl)
{
    return m_painter.AddPostPaint(pControl);
}

bool CWindowManagerUI::RemovePostPaint(CControlUI* pControl)
{
    return m_painter.RemovePostPaint(pControl);
}

bool CWindowManagerUI::AddBrowser(CControlUI* pControl)
{
    return m_browsers.Add(pControl, this);
}

int CWindowManagerUI::GetBrowserCount() const
{
    return m_browsers.GetCount();
}

bool CWindowManagerUI::RemoveBrowser(CControlUI* pControl)
{
    return m_browsers.Remove(pControl, this);
}

// ---------------------------------------------------------------- notifications

void CWindowManagerUI::SendNotify(CControlUI* pControl, LPCWSTR pstrType, WPARAM wParam, LPARAM lParam, bool bAsync)
{
    TNotifyRecUI msg;
    msg.type = pstrType;
    msg.sender = pControl;
    // Both the time and the mouse position are stamped again by DispatchNotify.
    msg.timestamp = 0;
    msg.mousePoint = m_mouse.GetMousePos();
    msg.wParam = wParam;
    msg.lParam = lParam;
    DispatchNotify(msg, bAsync);
}

void CWindowManagerUI::DispatchNotify(TNotifyRecUI& msg, bool bAsync)
{
    // The stamps are set at dispatch, so a record built by the caller also carries the current
    // time and mouse position.
    msg.mousePoint = m_mouse.GetMousePos();
    msg.timestamp = ::GetTickCount();
    // Queued notifications are delivered by the next Drain in HandleWindowMessage; the others are
    // delivered before this returns.
    if (bAsync)
        m_notify.Queue(msg);
    else
        m_notify.Deliver(msg, true);
}

// ---------------------------------------------------------------- events

void CWindowManagerUI::SendEvent(CControlUI* pControl, int type, CControlUI* pSender, WORD keyChar, WORD keyState,
                                 WPARAM wParam, LPARAM lParam)
{
    if (pControl == nullptr) return;
    TEventRecUI event = {};
    event.type = type;
    event.sender = pSender;
    event.timestamp = ::GetTickCount();
    event.mousePoint = m_mouse.GetMousePos();
    event.keyChar = keyChar;
    event.keyState = keyState;
    event.wParam = wParam;
    event.lParam = lParam;
    pControl->Event(event);
}

// ---------------------------------------------------------------- message handling

bool CWindowManagerUI::HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    if (m_hWndPaint == nullptr) return false;
    // Queued notifications go out before any filter sees the message. The second drain runs only
    // when neither the filters nor the manager consumed the message.
    m_notify.Drain();
    if (m_messageFilters.Run(uMsg, wParam, lParam, lRes)) return true;
    if (HandleOwnMessage(uMsg, wParam, lParam, lRes)) return true;
    m_notify.Drain();
    return false;
}

bool CWindowManagerUI::HandleOwnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    switch (uMsg) {
    case WM_SIZE:
        OnSize();
        lRes = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        lRes = 0;
        return true;
    case WM_SHOWWINDOW:
        // wParam is nonzero when the window is being shown; false is returned so default handling
        // still runs.
        if (wParam != FALSE) PaintAhead();
        return false;
    // Reporting the background as erased stops the system's erase; the double-buffered paint
    // covers the area.
    case WM_ERASEBKGND: lRes = 1; return true;
    // False is returned after OnClose, so default handling still closes the window.
    case WM_CLOSE: OnClose(); return false;
    case WM_SETCURSOR: return m_mouse.OnSetCursor(wParam, lParam, lRes);
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(lParam); return false;
    case WM_NOTIFY: return ReflectNotify(wParam, lParam, lRes);
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // A zero lParam means no child window sent the message (for WM_COMMAND, a menu or
        // accelerator), so it goes to default handling.
        if (lParam == 0) return false;
        // The child's answer, such as its brush for WM_CTLCOLOR*, becomes the parent's result.
        lRes = ::SendMessageW(reinterpret_cast<HWND>(lParam), kReflectOffset + uMsg, wParam, lParam);
        return true;
    case WM_PRINTCLIENT:
        m_painter.PrintClient(m_hWndPaint, m_pRoot, reinterpret_cast<HDC>(wParam), lParam);
        return false;
    case WM_TIMER: OnTimer(wParam); return false;
    case WM_UPDUI_CLEANUP: DeleteDelayedCleanup(); return false;
    default: break;
    }
    // Messages not handled above go to the mouse helper, then to the keyboard helper, which never
    // consumes one.
    if (m_mouse.HandleMessage(uMsg, wParam, lParam, lRes)) return true;
    m_keyboard.HandleMessage(uMsg, wParam, lParam);
    return false;
}

void CWindowManagerUI::OnSize()
{
    if (m_pFocus != nullptr) SendEvent(m_pFocus, EventWindowSize, m_pFocus, 0, GetMouseKeyFlags(), 0, 0);
    // The layout is marked stale and is redone at the next paint.
    if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
}

void CWindowManagerUI::OnClose()
{
    m_mouse.OnClose();
    SetFocus(nullptr);
    // Native focus returns to the owner window, if there is one, as this window closes.
    HWND hWndOwner = ::GetWindow(m_hWndPaint, GW_OWNER);
    if (hWndOwner != nullptr) ::SetFocus(hWndOwner);
}

void CWindowManagerUI::OnGetMinMaxInfo(LPARAM lParam)
{
    LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
    if (lpMMI == nullptr) return;
    m_attributes.ApplyLimits(*lpMMI);
}

bool CWindowManagerUI::ReflectNotify(WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    // A notification without an NMHDR is answered with 0 and counts as handled.
    if (lParam == 0) {
        lRes = 0;
        return true;
    }
    LPNMHDR lpNMHDR = reinterpret_cast<LPNMHDR>(lParam);
    lRes = ::SendMessageW(lpNMHDR->hwndFrom, kReflectOffset + WM_NOTIFY, wParam, lParam);
    return true;
}

void CWindowManagerUI::OnTimer(WPARAM wParam)
{
    // Only the low word of the timer id is used, and the lookup is per window; an unknown or
    // stopped timer is ignored.
    const TTimerRecUI* pTimer = m_timers.FindRunning(m_hWndPaint, LOWORD(wParam));
    if (pTimer == nullptr) return;
    // The event's wParam carries the control's own timer key, not the native timer id.
    SendEvent(pTimer->pSender, EventTimer, pTimer->pSender, 0, GetMouseKeyFlags(), pTimer->nTimerKey, 0);
}

// ---------------------------------------------------------------- painting

// False when the client area is empty and nothing could be placed.
bool CWindowManagerUI::PlaceTree()
{
    // The flag is cleared before the empty-client check, so a call with an empty client area still
    // consumes the pending update.
    m_bUpdateNeeded = false;
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    if (::IsRectEmpty(&rcClient)) return false;
    // A root that needs an update gets a full layout. Otherwise each control that needs one is
    // placed again at its current position. The loop ends only because SetPos clears each
    // control's update flag.
    if (m_pRoot->IsUpdateNeeded()) {
        LayOutWhole(rcClient);
        m_painter.Relaid();
    } else {
        CControlUI* pControl = nullptr;
        while ((pControl = CTreeSearchUI::FirstNeedingUpdate(m_pRoot)) != nullptr) {
            pControl->SetPos(pControl->GetPos());
        }
    }
    return true;
}

void CWindowManagerUI::NotifyWindowInit()
{
    // "windowinit" goes out once per attached tree, since AttachRoot sets m_bFirstLayout again.
    m_bLaidOutAhead = false;
    if (!m_bFirstLayout) return;
    m_bFirstLayout = false;
    SendNotify(m_pRoot, L"windowinit");
}

void CWindowManagerUI::LayoutTree()
{
    if (PlaceTree()) NotifyWindowInit();
}

// Every control's rectangle lies within the root's, which is invalidated as a whole:
// one invalidation instead of one round trip to the window server per control.
void CWindowManagerUI::LayOutWhole(const RECT& rcClient)
{
    // The old value is saved and restored, so a nested call does not end an outer whole layout
    // early.
    const bool bWasLayingOutWhole = m_bLayingOutWhole;
    m_bLayingOutWhole = true;
    m_pRoot->SetPos(rcClient);
    m_bLayingOutWhole = bWasLayingOutWhole;
    m_painter.DropPaintAhead();
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CWindowManagerUI::OnPaint()
{
    // BeginPaint tells what to paint; asking the update rectangle first would be one more
    // round trip to the window server for every paint.
    if (m_pRoot == nullptr) {
        PAINTSTRUCT ps = {};
        ::BeginPaint(m_hWndPaint, &ps);
        ::EndPaint(m_hWndPaint, &ps);
        return;
    }
    // A tree laid out ahead of the first paint is told of its first layout here, as one
    // laid out by the paint is.
    if (m_bUpdateNeeded)
        LayoutTree();
    else if (m_bLaidOutAhead)
        NotifyWindowInit();
    if (m_bFocusNeeded) SetNextTabControl(true);
    if (m_pRoot == nullptr) return; // a "windowinit" listener may have replaced or removed the tree

    m_painter.Paint(m_hWndPaint, m_hDcPaint, m_pRoot);
    // When painting marked the tree as stale again, the back buffer's early paint is dropped and
    // another whole paint is queued.
    if (m_bUpdateNeeded) {
        m_painter.DropPaintAhead();
        ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    }
}

// While the window is being shown, before it shows anything: the layout and a whole
// paint into the back buffer, so the first WM_PAINT costs what a later one does. The
// first layout's "windowinit" still goes out with the first paint.
void CWindowManagerUI::PaintAhead()
{
    // This runs only before the window becomes visible; after that, WM_PAINT does the work.
    if (m_pRoot == nullptr || ::IsWindowVisible(m_hWndPaint)) return;
    if (m_bUpdateNeeded) {
        // With an empty client area nothing is painted ahead, and the first paint does the work.
        if (!PlaceTree()) return;
        m_bLaidOutAhead = true;
    }
    m_painter.PaintAhead(m_hWndPaint, m_hDcPaint, m_pRoot);
}

// ---------------------------------------------------------------- keyboard pre-translation and the message loop

CControlUI* CALLBACK CWindowManagerUI::ShortcutCallback(CControlUI* pThis, LPVOID pData)
{
    CTreeSearchUI::TShortcutSearchUI* pFS = static_cast<CTreeSearchUI::TShortcutSearchUI*>(pData);
    if (!pThis->IsVisible()) return nullptr;
    // A match is checked on the uppercased shortcut. From the match on, the first visible control
    // whose class name lacks "LabelUI" is returned, the match included. Example: a label with
    // shortcut N followed by an edit returns the edit.
    if (static_cast<wchar_t>(towupper(pThis->GetShortcut())) == pFS->ch) pFS->bPickNext = true;
    if (pFS->bPickNext && !ClassNameContains(pThis, L"LabelUI")) return pThis;
    return nullptr;
}

bool CWindowManagerUI::PreHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    // Pre-message filters may swallow the message before the keyboard helper sees it.
    if (m_preMessageFilters.Run(uMsg, wParam, lParam, lRes)) return true;
    return m_keyboard.PreHandleMessage(uMsg, wParam, lParam);
}

void CWindowManagerUI::MessageLoop()
{
    MSG msg = {};
    for (;;) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns zero on WM_QUIT, which ends the loop.
        if (got == 0) return;
        // A message that could not be taken (Wine answers a WM_COPYDATA of
        // megabytes from another process with a negative status, not only -1)
        // ends nothing: msg still holds the one before, which must not run twice.
        if (got < 0) continue;
        // A message consumed by any manager is neither translated nor dispatched.
        if (!PreTranslateAll(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CWindowManagerUI::PreTranslateAll(MSG* pMsg)
{
    if (pMsg == nullptr) return false;
    // Managers are asked in the order they called Init, and the first one that consumes the
    // message ends the search.
    for (int i = 0; i < m_aManagers.GetCount(); ++i) {
        CWindowManagerUI* pManager = static_cast<CWindowManagerUI*>(m_aManagers[i]);
        HWND hWnd = pMsg->hwnd;
        // A manager handles messages for its own window and for its direct WS_CHILD children; any
        // other message is offered to its browsers as an accelerator.
        bool bOwnWindow = hWnd == pManager->m_hWndPaint ||
            (hWnd != nullptr && ::GetParent(hWnd) == pManager->m_hWndPaint &&
             (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) != 0);
        if (bOwnWindow) {
            LRESULT lRes = 0;
            if (pManager->PreHandleMessage(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
        } else if (pManager->m_browsers.TranslateAccelerator(pMsg)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- parent manager

bool CWindowManagerUI::SetParentManager(CWindowManagerUI* pParent)
{
    // A parent that would make the chain loop back to this manager is refused, and nothing
    // changes.
    if (UIShared::ChainWouldLoop(this, pParent)) return false;
    m_pParentManager = pParent;
    // Resource lookups then fall back to the parent's resources.
    m_resources.SetParent(pParent != nullptr ? &pParent->m_resources : nullptr);
    return true;
}

CWindowManagerUI* CWindowManagerUI::GetParentManager() const
{
    return m_pParentManager;
}

CWindowManagerUI* CWindowManagerUI::GetTopManager() const
{
    return UIShared::TopOfChain(this);
}

} // namespace UpdUI
