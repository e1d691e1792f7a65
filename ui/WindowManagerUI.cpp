#include "WindowManagerUI.h"

#include "ActiveXUI.h"
#include "ControlUI.h"
#include "TreeSearchUI.h"
#include "uishared/ParentChainUI.h"

namespace {

// WM_APP + 1: delete the trees replaced by AttachRoot once the current message is over.
const UINT kMsgDelayedCleanup = WM_APP + 1;
// Reflected owner-draw and notification messages arrive at the child as message + 0x2000.
const UINT kReflectBase = 0x2000;
const int kHashBuckets = 83;

// Called by every manager; does its work once per process.
void InitProcessResources()
{
    static const bool bDone = [] {
        ::InitCommonControls();
        return ::LoadLibraryW(L"msimg32.dll") != nullptr;
    }();
    (void)bDone;
}

// Hosted browser controls (ActiveX and HTML controls) get a chance to translate
// accelerators aimed at their browser's document window.
bool TranslateHostedAccelerator(CControlUI* pControl, MSG* pMsg)
{
    CActiveXUI* pActiveX = dynamic_cast<CActiveXUI*>(pControl);
    return pActiveX != nullptr && pActiveX->TranslateHostedAccelerator(pMsg);
}

} // namespace

HINSTANCE CWindowManagerUI::m_hInstance = nullptr;
CPtrArrayUI CWindowManagerUI::m_aPreMessages;

CWindowManagerUI::CWindowManagerUI()
    : m_hWndPaint(nullptr), m_hDcPaint(nullptr), m_mouse(*this), m_keyboard(*this), m_pRoot(nullptr), m_pFocus(nullptr),
      m_szMinWindow(), m_szInitWindowSize(), m_rcSizeBox(), m_szRoundCorner(), m_rcCaption(), m_bFirstLayout(true),
      m_bUpdateNeeded(false), m_bFocusNeeded(false), m_bOffscreenPaint(true), m_mNameHash(kHashBuckets),
      m_pParentManager(nullptr)
{
    InitProcessResources();
}

CWindowManagerUI::~CWindowManagerUI()
{
    DeleteQueuedRoots();
    m_mNameHash.Resize(kHashBuckets);
    m_Timers.KillAll();
    CControlUI* pRoot = m_pRoot;
    m_pRoot = nullptr;
    delete pRoot;
    ForgetHostedControls();
    m_Resources.Release();
    m_mouse.DestroyToolTip();
    m_backBuffer.Drop();
    if (m_hDcPaint != nullptr) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    int iIndex = m_aPreMessages.Find(this);
    if (iIndex >= 0) m_aPreMessages.Remove(iIndex);
}

void CWindowManagerUI::Init(HWND hWnd)
{
    m_hWndPaint = hWnd;
    m_hDcPaint = ::GetDC(hWnd);
    m_Resources.SetPaintDC(m_hDcPaint);
    if (m_aPreMessages.Find(this) < 0) m_aPreMessages.Add(this);
    // Made while the skin is built, which follows: see UIShared::CPageWarmerUI.
    if (m_bOffscreenPaint) m_backBuffer.MakeAhead(hWnd, m_hDcPaint);
}

HWND CWindowManagerUI::GetPaintWindow() const
{
    return m_hWndPaint;
}

HDC CWindowManagerUI::GetPaintDC() const
{
    return m_hDcPaint;
}

CControlUI* CWindowManagerUI::GetRoot() const
{
    return m_pRoot;
}

CControlUI* CWindowManagerUI::GetFocus() const
{
    return m_pFocus;
}

POINT CWindowManagerUI::GetMousePos() const
{
    return m_mouse.GetMousePos();
}

void CWindowManagerUI::NeedUpdate()
{
    m_bUpdateNeeded = true;
}

void CWindowManagerUI::Invalidate(const RECT& rcItem)
{
    // Without a window, a null handle would invalidate every window on the desktop.
    if (m_hWndPaint == nullptr || m_bLayingOutWhole) return;
    ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
    m_backBuffer.PaintAhead().Stale(rcItem);
}

// The whole window repainted, the tree included: what was painted ahead no longer counts.
void CWindowManagerUI::InvalidateWhole()
{
    m_backBuffer.PaintAhead().Drop();
    // Without a window, a null handle would invalidate every window on the desktop.
    if (m_hWndPaint != nullptr) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CWindowManagerUI::SetInstance(HINSTANCE hInst)
{
    m_hInstance = hInst;
}

HINSTANCE CWindowManagerUI::GetInstance()
{
    return m_hInstance;
}

void CWindowManagerUI::SetInitSize(int cx, int cy)
{
    m_szInitWindowSize.cx = cx;
    m_szInitWindowSize.cy = cy;
}

CSizeUI CWindowManagerUI::GetInitSize() const
{
    return CSizeUI(m_szInitWindowSize.cx, m_szInitWindowSize.cy);
}

void CWindowManagerUI::SetSizeBox(const RECT& rcSizeBox)
{
    m_rcSizeBox = rcSizeBox;
}

RECT CWindowManagerUI::GetSizeBox() const
{
    return m_rcSizeBox;
}

void CWindowManagerUI::SetCaptionRect(const RECT& rcCaption)
{
    m_rcCaption = rcCaption;
}

RECT CWindowManagerUI::GetCaptionRect() const
{
    return m_rcCaption;
}

void CWindowManagerUI::SetRoundCorner(int cx, int cy)
{
    m_szRoundCorner.cx = cx;
    m_szRoundCorner.cy = cy;
}

CSizeUI CWindowManagerUI::GetRoundCorner() const
{
    return CSizeUI(m_szRoundCorner.cx, m_szRoundCorner.cy);
}

void CWindowManagerUI::SetMinInfo(int cx, int cy)
{
    m_szMinWindow.cx = cx;
    m_szMinWindow.cy = cy;
}

void CWindowManagerUI::SetShowUpdateRect(bool bShow)
{
    m_backBuffer.SetShowUpdateRect(bShow);
}

// ---------------------------------------------------------------------------
// Tree

// The old tree is not deleted here: the message being handled may come from one of
// its controls. It is queued and deleted when WM_APP + 1 arrives. The name map starts
// afresh, so the new tree's names are not shadowed by controls about to go away.
bool CWindowManagerUI::AttachRoot(CControlUI* pControl)
{
    SetFocus(nullptr);
    m_keyboard.ForgetControls();
    m_mouse.ForgetControls();
    if (m_pRoot != nullptr) {
        m_aPostPaintControls.Empty();
        m_aDelayedCleanup.Add(m_pRoot);
        m_mNameHash.Resize(kHashBuckets);
        ::PostMessageW(m_hWndPaint, kMsgDelayedCleanup, 0, 0);
    }
    m_pRoot = pControl;
    m_bFirstLayout = true;
    m_bUpdateNeeded = true;
    m_bFocusNeeded = true;
    if (pControl == nullptr) return false;
    pControl->SetManager(this, pControl->GetParent());
    RegisterNames(pControl);
    InvalidateWhole();
    return true;
}

bool CWindowManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent)
{
    if (pControl == nullptr) return false;
    pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent());
    RegisterNames(pControl);
    return true;
}

void CWindowManagerUI::RegisterNames(CControlUI* pControl)
{
    pControl->FindControl(__FindControlFromNameHash, this, UIFIND_ALL);
}

// Called by a control's destructor: nothing of the manager may keep pointing at it.
void CWindowManagerUI::ReapObjects(CControlUI* pControl)
{
    m_keyboard.Forget(pControl);
    m_mouse.Forget(pControl);
    if (pControl == m_pFocus) m_pFocus = nullptr;
    if (pControl == m_pRoot) m_pRoot = nullptr;
    CStringUI sName = pControl->GetName();
    if (!sName.IsEmpty() && m_mNameHash.Find(sName.GetData()) == pControl) m_mNameHash.Remove(sName.GetData());
    m_Timers.KillTimersOf(pControl);
    RemovePostPaint(pControl);
    RemoveHostedBrowser(pControl);
}

void CWindowManagerUI::DeleteQueuedRoots()
{
    CPtrArrayUI aRoots(m_aDelayedCleanup);
    m_aDelayedCleanup.Empty();
    for (int i = 0; i < aRoots.GetSize(); i++) delete static_cast<CControlUI*>(aRoots.GetAt(i));
}

CControlUI* CWindowManagerUI::FindControl(LPCWSTR pstrName) const
{
    if (pstrName == nullptr) return nullptr;
    return static_cast<CControlUI*>(m_mNameHash.Find(pstrName));
}

CControlUI* CWindowManagerUI::FindControlAt(POINT pt) const
{
    if (m_pRoot == nullptr) return nullptr;
    return CTreeSearchUI::ControlAt(m_pRoot, pt);
}

// ---------------------------------------------------------------------------
// Focus

bool CWindowManagerUI::SetFocus(CControlUI* pControl)
{
    if (m_hWndPaint != nullptr && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
    if (pControl == m_pFocus) return true;
    if (m_pFocus != nullptr) {
        CControlUI* pOld = m_pFocus;
        SendEvent(pOld, EventKillFocus, pControl, GetMousePos(), 0, 0, 0, 0);
        SendNotify(pOld, NotifyKillFocus);
        m_pFocus = nullptr;
    }
    if (pControl != nullptr && pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        SendEvent(pControl, EventSetFocus, pControl, GetMousePos(), 0, 0, 0, 0);
        SendNotify(pControl, NotifySetFocus);
    }
    return true;
}

bool CWindowManagerUI::SetNextTabControl(bool bForward)
{
    if (bForward && m_bUpdateNeeded) {
        // The tree is not laid out yet: the next paint moves the focus.
        m_bFocusNeeded = true;
        InvalidateWhole();
        return true;
    }
    if (m_pRoot == nullptr) {
        m_bFocusNeeded = false;
        return true;
    }
    CControlUI* pControl = CTreeSearchUI::NextTabStop(m_pRoot, m_pFocus, bForward);
    if (pControl != nullptr) SetFocus(pControl);
    m_bFocusNeeded = false;
    return true;
}

// ---------------------------------------------------------------------------
// Timers

bool CWindowManagerUI::SetTimer(CControlUI* pControl, UINT nTimerKey, UINT uElapse)
{
    return m_Timers.SetTimer(m_hWndPaint, pControl, nTimerKey, uElapse);
}

bool CWindowManagerUI::KillTimer(CControlUI* pControl, UINT nTimerKey)
{
    return m_Timers.KillTimer(m_hWndPaint, pControl, nTimerKey);
}

void CWindowManagerUI::OnTimer(WPARAM wParam)
{
    const TTimerRecUI* pTimer = m_Timers.FindRunning(m_hWndPaint, LOWORD(wParam));
    if (pTimer == nullptr) return;
    SendEvent(pTimer->pSender, EventTimer, pTimer->pSender, GetMousePos(), 0, 0, pTimer->nTimerKey, 0);
}

// ---------------------------------------------------------------------------
// Listeners and notifications

bool CWindowManagerUI::AddNotifier(INotifyUI* pNotifier)
{
    return m_aNotifiers.Add(pNotifier);
}

bool CWindowManagerUI::AddMessageFilter(IMessageFilterUI* pFilter)
{
    return m_aMessageFilters.Add(pFilter);
}

bool CWindowManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter)
{
    int iIndex = m_aMessageFilters.Find(pFilter);
    return iIndex >= 0 && m_aMessageFilters.Remove(iIndex);
}

bool CWindowManagerUI::AddPostPaint(CControlUI* pControl)
{
    return m_aPostPaintControls.Add(pControl);
}

bool CWindowManagerUI::RemovePostPaint(CControlUI* pControl)
{
    int iIndex = m_aPostPaintControls.Find(pControl);
    return iIndex >= 0 && m_aPostPaintControls.Remove(iIndex);
}

// Hosted controls that outlive the manager must not take themselves off its lists later.
void CWindowManagerUI::ForgetHostedControls()
{
    for (int i = 0; i < m_aHostedBrowsers.GetSize(); i++) {
        CActiveXUI* pActiveX = dynamic_cast<CActiveXUI*>(static_cast<CControlUI*>(m_aHostedBrowsers.GetAt(i)));
        if (pActiveX != nullptr) pActiveX->ForgetManager(this);
    }
    for (int i = 0; i < m_aMessageFilters.GetSize(); i++) {
        CActiveXUI* pActiveX = dynamic_cast<CActiveXUI*>(static_cast<IMessageFilterUI*>(m_aMessageFilters.GetAt(i)));
        if (pActiveX != nullptr) pActiveX->ForgetManager(this);
    }
    m_aHostedBrowsers.Empty();
    m_aMessageFilters.Empty();
}

bool CWindowManagerUI::AddHostedBrowser(CControlUI* pControl)
{
    return m_aHostedBrowsers.Add(pControl);
}

bool CWindowManagerUI::RemoveHostedBrowser(CControlUI* pControl)
{
    int iIndex = m_aHostedBrowsers.Find(pControl);
    return iIndex >= 0 && m_aHostedBrowsers.Remove(iIndex);
}

void CWindowManagerUI::SendNotify(CControlUI* pControl, TNotifyTypeUI type, WPARAM wParam, LPARAM lParam)
{
    TNotifyRecUI msg = { type, pControl, 0, { 0, 0 }, wParam, lParam };
    DispatchNotify(msg);
}

void CWindowManagerUI::DispatchNotify(TNotifyRecUI& msg)
{
    msg.mousePoint = GetMousePos();
    msg.timestamp = ::GetTickCount();
    for (int i = 0; i < m_aNotifiers.GetSize(); i++) static_cast<INotifyUI*>(m_aNotifiers.GetAt(i))->Notify(msg);
}

void CWindowManagerUI::SendEvent(CControlUI* pControl, TEventTypeUI type, CControlUI* pSender, POINT pt, WORD keyChar,
                                 WORD keyState, WPARAM wParam, LPARAM lParam)
{
    if (pControl == nullptr) return;
    TEventRecUI event = { type, pSender, ::GetTickCount(), pt, keyChar, keyState, wParam, lParam };
    pControl->DoEvent(event);
}

WORD CWindowManagerUI::GetMouseKeyFlags()
{
    WORD wState = 0;
    if (::GetKeyState(VK_LBUTTON) < 0) wState |= UIKEYSTATE_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0) wState |= UIKEYSTATE_RBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0) wState |= UIKEYSTATE_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0) wState |= UIKEYSTATE_CONTROL;
    if (::GetKeyState(VK_MENU) < 0) wState |= UIKEYSTATE_ALT;
    return wState;
}

// ---------------------------------------------------------------------------
// Messages

bool CWindowManagerUI::HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    if (m_hWndPaint == nullptr) return false;
    for (int i = 0; i < m_aMessageFilters.GetSize(); i++) {
        bool bHandled = false;
        LRESULT lResult =
            static_cast<IMessageFilterUI*>(m_aMessageFilters.GetAt(i))->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            lRes = lResult;
            return true;
        }
    }

    switch (uMsg) {
    case WM_PAINT: OnPaint(); return true;
    case WM_SHOWWINDOW:
        if (wParam != FALSE) PaintAhead();
        return false;
    case WM_ERASEBKGND: lRes = 1; return true;
    case WM_SIZE:
        SendEvent(m_pFocus, EventWindowSize, m_pFocus, GetMousePos(), 0, 0, wParam, lParam);
        if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
        return true;
    case WM_CLOSE: OnClose(); return false;
    case WM_GETMINMAXINFO: {
        LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
        if (m_szMinWindow.cx > 0) lpMMI->ptMinTrackSize.x = m_szMinWindow.cx;
        if (m_szMinWindow.cy > 0) lpMMI->ptMinTrackSize.y = m_szMinWindow.cy;
        return false;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: m_keyboard.HandleMessage(uMsg, wParam, lParam); return false;
    case WM_TIMER: OnTimer(wParam); return false;
    case WM_PRINTCLIENT: OnPrintClient(reinterpret_cast<HDC>(wParam), lParam); return false;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_COMMAND: return ReflectMessage(uMsg, wParam, lParam, lRes);
    case kMsgDelayedCleanup: DeleteQueuedRoots(); return false;
    default: return m_mouse.HandleMessage(uMsg, wParam, lParam);
    }
}

void CWindowManagerUI::OnClose()
{
    m_mouse.OnClose();
    SetFocus(nullptr);
    HWND hWndOwner = ::GetWindow(m_hWndPaint, GW_OWNER);
    if (hWndOwner != nullptr) ::SetFocus(hWndOwner);
}

bool CWindowManagerUI::ReflectMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    HWND hWndChild = nullptr;
    switch (uMsg) {
    case WM_DRAWITEM:
        if (wParam == 0) return false;
        hWndChild = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (wParam == 0) return false;
        hWndChild = ::GetDlgItem(m_hWndPaint, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        break;
    case WM_NOTIFY:
        if (lParam == 0) return true;
        hWndChild = reinterpret_cast<LPNMHDR>(lParam)->hwndFrom;
        break;
    case WM_COMMAND:
        if (lParam == 0) return false;
        hWndChild = reinterpret_cast<HWND>(lParam);
        break;
    default: return false;
    }
    lRes = ::SendMessageW(hWndChild, uMsg + kReflectBase, wParam, lParam);
    return true;
}

// ---------------------------------------------------------------------------
// Layout and painting

// Positions the tree: everything after a full relayout of the root, otherwise only
// the controls flagged as needing it.
void CWindowManagerUI::LayoutTree()
{
    if (!m_bUpdateNeeded || m_pRoot == nullptr) return;
    m_bUpdateNeeded = false;
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    if (::IsRectEmpty(&rcClient)) return;
    // The back buffer follows the client's size when it is next made (CBackBufferUI::Make).
    if (m_pRoot->IsUpdateNeeded()) {
        LayOutWhole(rcClient);
        return;
    }
    CControlUI* pControl = nullptr;
    while ((pControl = CTreeSearchUI::FirstNeedingUpdate(m_pRoot)) != nullptr) {
        pControl->SetPos(pControl->GetPos());
        if (pControl->IsUpdateNeeded()) break; // a control that cannot settle must not hang the paint
    }
}

// Every control's rectangle lies within the root's, which is invalidated as a whole:
// one invalidation instead of one round trip to the window server per control.
void CWindowManagerUI::LayOutWhole(const RECT& rcClient)
{
    const bool bWasLayingOutWhole = m_bLayingOutWhole;
    m_bLayingOutWhole = true;
    m_pRoot->SetPos(rcClient);
    m_bLayingOutWhole = bWasLayingOutWhole;
    InvalidateWhole();
}

void CWindowManagerUI::MoveFocusIfNeeded()
{
    if (!m_bFocusNeeded) return;
    if (m_bUpdateNeeded) {
        InvalidateWhole();
        return;
    }
    SetNextTabControl(true);
}

void CWindowManagerUI::PaintTree(HDC hDC, const RECT& rcPaint)
{
    int iSaveDC = ::SaveDC(hDC);
    m_pRoot->DoPaint(hDC, rcPaint);
    ::RestoreDC(hDC, iSaveDC);
    for (int i = 0; i < m_aPostPaintControls.GetSize(); i++) {
        static_cast<CControlUI*>(m_aPostPaintControls.GetAt(i))->DoPostPaint(hDC, rcPaint);
    }
}

// The tree is painted only where the back buffer does not show it already: all of the
// rectangle, unless the buffer was painted ahead.
bool CWindowManagerUI::PaintOffscreen(const PAINTSTRUCT& ps)
{
    if (!m_backBuffer.Make(m_hWndPaint, m_hDcPaint)) return false;
    RECT rcTree = ps.rcPaint;
    if (!m_backBuffer.PaintAhead().Take(ps.rcPaint, &rcTree) || !::IsRectEmpty(&rcTree)) {
        PaintTree(m_backBuffer.GetDC(), rcTree);
    }
    m_backBuffer.CopyToWindow(ps);
    return true;
}

// While the window is being shown, before it shows anything: the layout and a whole
// paint of the tree into the back buffer (images decoded and scaled, texts drawn, the
// buffer's memory touched), so the first WM_PAINT costs what a later one does.
void CWindowManagerUI::PaintAhead()
{
    if (m_pRoot == nullptr || !m_bOffscreenPaint || ::IsWindowVisible(m_hWndPaint)) return;
    LayoutTree();
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    if (m_pRoot == nullptr || ::IsRectEmpty(&rcClient) || !m_backBuffer.Make(m_hWndPaint, m_hDcPaint)) return;
    PaintTree(m_backBuffer.GetDC(), rcClient);
    m_backBuffer.PaintAhead().Painted();
}

// BeginPaint tells what to paint: asking for the update rectangle first would be one more
// round trip to the window server on every paint. Without a root the update region is
// still validated, or WM_PAINT would come back for ever.
void CWindowManagerUI::OnPaint()
{
    if (m_pRoot == nullptr) {
        PAINTSTRUCT ps = {};
        ::BeginPaint(m_hWndPaint, &ps);
        ::EndPaint(m_hWndPaint, &ps);
        return;
    }
    LayoutTree();
    if (m_bFirstLayout && m_pRoot != nullptr) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot, NotifyWindowInit);
    }
    MoveFocusIfNeeded();

    PAINTSTRUCT ps = {};
    ::BeginPaint(m_hWndPaint, &ps);
    if (m_pRoot != nullptr && !::IsRectEmpty(&ps.rcPaint)) {
        if (!m_bOffscreenPaint || !PaintOffscreen(ps)) m_pRoot->DoPaint(ps.hdc, ps.rcPaint);
    }
    ::EndPaint(m_hWndPaint, &ps);
    if (m_bUpdateNeeded) InvalidateWhole();
}

void CWindowManagerUI::OnPrintClient(HDC hDC, LPARAM lParam)
{
    if (m_pRoot == nullptr || hDC == nullptr) return;
    LayoutTree();
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    int iSaveDC = ::SaveDC(hDC);
    m_pRoot->DoPaint(hDC, rcClient);
    ::RestoreDC(hDC, iSaveDC);
    if ((lParam & PRF_CHILDREN) == 0) return;
    for (HWND hChild = ::GetWindow(m_hWndPaint, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        RECT rcPos = {};
        ::GetWindowRect(hChild, &rcPos);
        ::MapWindowPoints(HWND_DESKTOP, m_hWndPaint, reinterpret_cast<LPPOINT>(&rcPos), 2);
        POINT ptOld = {};
        ::SetWindowOrgEx(hDC, -rcPos.left, -rcPos.top, &ptOld);
        ::SendMessageW(hChild, WM_PRINT, reinterpret_cast<WPARAM>(hDC), lParam | PRF_NONCLIENT);
        ::SetWindowOrgEx(hDC, ptOld.x, ptOld.y, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts, before translation

bool CWindowManagerUI::PreHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& /*lRes*/)
{
    return m_keyboard.PreHandleMessage(uMsg, wParam, lParam);
}

bool CWindowManagerUI::PreTranslateAll(MSG* pMsg)
{
    for (int i = 0; i < m_aPreMessages.GetSize(); i++) {
        CWindowManagerUI* pManager = static_cast<CWindowManagerUI*>(m_aPreMessages.GetAt(i));
        HWND hWnd = pMsg->hwnd;
        LONG_PTR style = ::GetWindowLongPtrW(hWnd, GWL_STYLE);
        bool bOwn =
            hWnd == pManager->m_hWndPaint || ((style & WS_CHILD) != 0 && ::GetParent(hWnd) == pManager->m_hWndPaint);
        if (bOwn) {
            LRESULT lRes = 0;
            if (pManager->PreHandleMessage(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
            continue;
        }
        for (int j = 0; j < pManager->m_aHostedBrowsers.GetSize(); j++) {
            if (TranslateHostedAccelerator(static_cast<CControlUI*>(pManager->m_aHostedBrowsers.GetAt(j)), pMsg))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Tree walk callback

CControlUI* CALLBACK CWindowManagerUI::__FindControlFromNameHash(CControlUI* pThis, LPVOID pData)
{
    CWindowManagerUI* pManager = static_cast<CWindowManagerUI*>(pData);
    CStringUI sName = pThis->GetName();
    if (!sName.IsEmpty()) pManager->m_mNameHash.Insert(sName.GetData(), pThis);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Parent manager: the window's resources inherit from the parent's.

CWindowManagerUI* CWindowManagerUI::GetTopManager() const
{
    return UIShared::TopOfChain(this);
}

bool CWindowManagerUI::SetParentManager(CWindowManagerUI* pParent)
{
    if (UIShared::ChainWouldLoop(this, pParent)) return false;
    m_pParentManager = pParent;
    m_Resources.SetParent(pParent != nullptr ? &pParent->m_Resources : nullptr);
    return true;
}

CWindowManagerUI* CWindowManagerUI::GetParentManager() const
{
    return m_pParentManager;
}
