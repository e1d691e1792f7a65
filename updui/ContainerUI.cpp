// Near 700 lines as one concern: the container's children and its inner rectangle.
// Adding, placing, painting, hit-testing and scrolling the children all work on that
// rectangle and on the scroll position, and each layout subclass builds on them.
#include "ContainerUI.h"

#include <cstdlib>
#include <cwchar>

#include "AttributeValueUI.h"
#include "RenderClipUI.h"
#include "ScrollBarUI.h"
#include "MarkupNumberUI.h"

namespace UpdUI {

namespace {

// Pixels per horizontal line step. It is also the gap added to the font height for a vertical
// line, and the whole vertical line when there is no manager.
const int kLineStep = 8;

// An empty overlap counts as not meeting, so a zero-size child never paints.
bool Meets(const RECT& a, const RECT& b)
{
    RECT rcTemp;
    return ::IntersectRect(&rcTemp, &a, &b) != FALSE;
}

} // namespace

// By default children are destroyed with the container, through the manager's delayed cleanup.
// There are no scroll bars until EnableScrollBar creates them.
CContainerUI::CContainerUI()
    : m_rcInset(), m_iChildPadding(0), m_bAutoDestroy(true), m_bDelayedDestroy(true), m_bMouseChildEnabled(true),
      m_bScrollProcess(false), m_pVerticalScrollBar(nullptr), m_pHorizontalScrollBar(nullptr)
{ }

CContainerUI::~CContainerUI()
{
    // Delayed cleanup is turned off so the children are deleted now, not queued behind a container
    // that is going away.
    m_bDelayedDestroy = false;
    RemoveAll();
    // Both bars belong to the container, whichever of them exist.
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCWSTR CContainerUI::GetControlClass() const
{
    return L"ContainerUI";
}

LPVOID CContainerUI::GetInterface(LPCWSTR pstrName)
{
    // "IContainer" yields the interface view and "Container" the class itself; any other name goes
    // to the base.
    if (pstrName != nullptr && wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (pstrName != nullptr && wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const
{
    // Range checks are left to m_items.GetAt; RemoveAt treats a null result as not found.
    return static_cast<CControlUI*>(m_items.GetAt(iIndex));
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const
{
    return m_items.Find(pControl);
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex)
{
    // The index counts positions in the list with the child already taken out. Moving child 0 of
    // three to index 2 removes it, leaving two, and inserts it at 2, the end.
    int iOld = m_items.Find(pControl);
    if (iOld < 0) return false;
    NeedUpdate();
    m_items.Remove(iOld);
    if (m_items.InsertAt(iIndex, pControl)) return true;
    // A bad index leaves the child where it was instead of losing it.
    m_items.InsertAt(iOld, pControl);
    return false;
}

int CContainerUI::GetCount() const
{
    return m_items.GetCount();
}

bool CContainerUI::Add(CControlUI* pControl)
{
    return AddAt(pControl, m_items.GetCount());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex)
{
    // An index equal to the count appends. The manager initialises the child before it joins the
    // list, and a child added to a hidden container is marked hidden inside.
    if (pControl == nullptr || iIndex < 0 || iIndex > m_items.GetCount()) return false;
    if (m_pManager != nullptr) m_pManager->InitControls(pControl, this);
    if (IsVisible())
        NeedUpdate();
    else
        pControl->SetInternalVisible(false);
    return m_items.InsertAt(iIndex, pControl);
}

// With a manager and delayed destruction the child outlives the current message, so a
// control may remove itself from inside its own event handling.
void CContainerUI::DisposeChild(CControlUI* pControl)
{
    // Without auto-destroy the caller keeps ownership, and a removed child is left untouched.
    if (!m_bAutoDestroy) return;
    if (m_bDelayedDestroy && m_pManager != nullptr)
        m_pManager->AddDelayedCleanup(pControl);
    else
        delete pControl;
}

bool CContainerUI::Remove(CControlUI* pControl)
{
    if (pControl == nullptr) return false;
    // The child leaves the list before it is disposed, so the list never holds a deleted pointer.
    int iIndex = m_items.Find(pControl);
    if (iIndex < 0) return false;
    NeedUpdate();
    m_items.Remove(iIndex);
    DisposeChild(pControl);
    return true;
}

bool CContainerUI::RemoveAt(int iIndex)
{
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == nullptr) return false;
    return Remove(pControl);
}

void CContainerUI::RemoveAll()
{
    // The list is emptied first, so that a destructor walking back into this container
    // finds no stale children.
    int nCount = m_items.GetCount();
    CControlUI** ppChildren = nullptr;
    // Without auto-destroy no copy is made: the list is emptied and the children are left to their
    // owner.
    if (m_bAutoDestroy && nCount > 0) ppChildren = new CControlUI*[static_cast<size_t>(nCount)];
    for (int i = 0; ppChildren != nullptr && i < nCount; ++i) {
        ppChildren[i] = static_cast<CControlUI*>(m_items[i]);
    }
    m_items.Empty();
    for (int i = 0; ppChildren != nullptr && i < nCount; ++i) {
        DisposeChild(ppChildren[i]);
    }
    delete[] ppChildren;
    // The layout is marked dirty even when there were no children.
    NeedUpdate();
}

void CContainerUI::SetManager(CWindowManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    // Children and bars receive the manager with this container as parent, before the container
    // itself.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        static_cast<CControlUI*>(m_items[i])->SetManager(pManager, this, bInit);
    }
    if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

void CContainerUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    // The base records the rectangle. Every visible non-floating child then gets the whole inner
    // rectangle, and floating ones go to SetFloatPos. An inset of {5,5,5,5} on {0,0,100,50} gives
    // {5,5,95,45}.
    if (m_items.IsEmpty()) return;
    RECT rcInner = { rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right,
                     rc.bottom - m_rcInset.bottom };
    for (int i = 0; i < m_items.GetCount(); ++i) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[i]);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat())
            SetFloatPos(i);
        else
            pControl->SetPos(rcInner);
    }
}

void CContainerUI::SetVisible(bool bVisible)
{
    // Setting the same value again does nothing. Children then receive IsVisible() as it stands
    // after the change.
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    for (int i = 0; i < m_items.GetCount(); ++i) {
        static_cast<CControlUI*>(m_items[i])->SetInternalVisible(IsVisible());
    }
}

void CContainerUI::SetInternalVisible(bool bVisible)
{
    // No early return here: the state is passed down to every child on each call.
    CControlUI::SetInternalVisible(bVisible);
    for (int i = 0; i < m_items.GetCount(); ++i) {
        static_cast<CControlUI*>(m_items[i])->SetInternalVisible(IsVisible());
    }
}

void CContainerUI::SetMouseEnabled(bool bEnable)
{
    // The bars follow the container's mouse setting.
    if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetMouseEnabled(bEnable);
    if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
    CControlUI::SetMouseEnabled(bEnable);
}

bool CContainerUI::IsInvisibleBar(CScrollBarUI* pBar) const
{
    // A missing bar counts as invisible, so a caller may dereference the bar once this returns
    // false.
    return pBar == nullptr || !pBar->IsVisible();
}

// The minimum is applied first and the maximum second, so when nMin exceeds nMax the result is
// nMax.
int CContainerUI::ClampToLimits(int nValue, int nMin, int nMax)
{
    if (nValue < nMin) nValue = nMin;
    if (nValue > nMax) nValue = nMax;
    return nValue;
}

RECT CContainerUI::GetInnerRect() const
{
    return { m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
             m_rcItem.bottom - m_rcInset.bottom };
}

// The inner rectangle without the room the visible bars take.
RECT CContainerUI::GetClientRect() const
{
    // An inner rectangle of {5,5,95,45} with a visible vertical bar 10 wide gives a right edge of
    // 85.
    RECT rc = GetInnerRect();
    if (!IsInvisibleBar(m_pVerticalScrollBar)) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (!IsInvisibleBar(m_pHorizontalScrollBar)) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

CControlUI* CContainerUI::FindInChildren(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    // Under UIFIND_TOP_FIRST the last child is searched first, matching the paint order in which
    // later children cover earlier ones.
    RECT rcClient = GetClientRect();
    int nCount = m_items.GetCount();
    bool bTopFirst = (uFlags & UIFIND_TOP_FIRST) != 0;
    for (int n = 0; n < nCount; ++n) {
        int i = bTopFirst ? nCount - 1 - n : n;
        CControlUI* pResult = static_cast<CControlUI*>(m_items[i])->FindControl(Proc, pData, uFlags);
        if (pResult == nullptr) continue;
        // In a hit test, pData is a POINT. A non-floating child's result counts only when the
        // point lies in the client rectangle, so parts under a bar or inset are not hit; floating
        // children are exempt.
        if ((uFlags & UIFIND_HITTEST) == 0 || pResult->IsFloat() ||
            ::PtInRect(&rcClient, *static_cast<const POINT*>(pData))) {
            return pResult;
        }
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    // The visibility and enabled filters apply to the container before anything inside it is
    // searched.
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        // A point outside the container misses it and everything inside it.
        if (!::PtInRect(&m_rcItem, *static_cast<const POINT*>(pData))) return nullptr;
        // With child mouse input off, only the bars or the container itself can be hit.
        if (!m_bMouseChildEnabled) {
            CControlUI* pResult = nullptr;
            if (m_pVerticalScrollBar != nullptr) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
            if (pResult == nullptr && m_pHorizontalScrollBar != nullptr) {
                pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
            }
            return pResult != nullptr ? pResult : CControlUI::FindControl(Proc, pData, uFlags);
        }
    }
    CControlUI* pResult = nullptr;
    // Bars are searched before children, so a bar over a child wins.
    if (m_pVerticalScrollBar != nullptr) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult == nullptr && m_pHorizontalScrollBar != nullptr) {
        pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    }
    if (pResult != nullptr) return pResult;

    if ((uFlags & UIFIND_ME_FIRST) != 0) {
        pResult = CControlUI::FindControl(Proc, pData, uFlags);
        if (pResult != nullptr) return pResult;
    }
    pResult = FindInChildren(Proc, pData, uFlags);
    if (pResult != nullptr) return pResult;
    // Without UIFIND_ME_FIRST the container itself is the last resort; with it, the container was
    // already tried above.
    if ((uFlags & UIFIND_ME_FIRST) == 0) return CControlUI::FindControl(Proc, pData, uFlags);
    return nullptr;
}

bool CContainerUI::ScrollKey(TEventRecUI& event, bool bVertical)
{
    // Keys are handled on key-down only. Returning true consumes the event, so DoEvent does not
    // pass it to the base.
    if (event.type == EventKeyDown) {
        switch (event.keyChar) {
        case VK_PRIOR: bVertical ? PageUp() : PageLeft(); return true;
        case VK_NEXT: bVertical ? PageDown() : PageRight(); return true;
        case VK_HOME: bVertical ? HomeUp() : HomeLeft(); return true;
        case VK_END: bVertical ? EndDown() : EndRight(); return true;
        case VK_UP: bVertical ? LineUp() : LineLeft(); return true;
        case VK_DOWN: bVertical ? LineDown() : LineRight(); return true;
        default: return false;
        }
    }
    if (event.type == EventScrollWheel) {
        // In this code a wheel wParam of 0 scrolls up or left and 1 scrolls down or right; other
        // values are not consumed.
        if (event.wParam == 0) {
            bVertical ? LineUp() : LineLeft();
            return true;
        }
        if (event.wParam == 1) {
            bVertical ? LineDown() : LineRight();
            return true;
        }
    }
    return false;
}

void CContainerUI::DoEvent(TEventRecUI& event)
{
    // With the mouse off, mouse events, bounds excluded, go to the parent as if the container were
    // not there; a root container hands them to the base.
    if (!m_bMouseEnabled && event.type > EventMouseBegin && event.type < EventMouseEnd) {
        if (m_pParent != nullptr)
            m_pParent->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    // Focus changes only set the flag and are not passed to the base.
    if (event.type == EventSetFocus) {
        m_bFocused = true;
        return;
    }
    if (event.type == EventKillFocus) {
        m_bFocused = false;
        return;
    }
    CScrollBarUI* pV = m_pVerticalScrollBar;
    CScrollBarUI* pH = m_pHorizontalScrollBar;
    // The vertical bar takes the keys when it is shown and enabled; the horizontal bar gets them
    // only when the vertical one cannot.
    if (pV != nullptr && pV->IsVisible() && pV->IsEnabled()) {
        if (ScrollKey(event, true)) return;
    } else if (pH != nullptr && pH->IsVisible() && pH->IsEnabled()) {
        if (ScrollKey(event, false)) return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (pstrName == nullptr || pstrValue == nullptr) return;
    // Scroll-bar attributes pass the other bar's current existence, so changing one bar leaves the
    // other as it is. The style attributes create their bar before applying to it.
    if (wcscmp(pstrName, L"inset") == 0) {
        SetInset(CAttributeValueUI::ParseRect(pstrValue));
    } else if (wcscmp(pstrName, L"mousechild") == 0) {
        SetMouseChildEnabled(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"vscrollbar") == 0) {
        EnableScrollBar(CAttributeValueUI::IsTrue(pstrValue), m_pHorizontalScrollBar != nullptr);
    } else if (wcscmp(pstrName, L"vscrollbarstyle") == 0) {
        EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
        if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->ApplyAttributeList(pstrValue);
    } else if (wcscmp(pstrName, L"hscrollbar") == 0) {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"hscrollbarstyle") == 0) {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
        if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->ApplyAttributeList(pstrValue);
    } else if (wcscmp(pstrName, L"childpadding") == 0) {
        // The coordinate MarkupNumber::Coord parses is cast to int.
        SetChildPadding(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CContainerUI::PaintChildren(HDC hDC, const RECT& rcPaint)
{
    // Normal children are clipped to the part of the paint area inside the client rectangle, and
    // drawn only if they meet that rectangle.
    RECT rcClient = GetClientRect();
    RECT rcInner = {};
    if (::IntersectRect(&rcInner, &rcPaint, &rcClient)) {
        CRenderClipUI childClip;
        CRenderClipUI::Generate(hDC, rcInner, childClip);
        for (int i = 0; i < m_items.GetCount(); ++i) {
            CControlUI* pControl = static_cast<CControlUI*>(m_items[i]);
            if (!pControl->IsVisible() || !Meets(rcPaint, pControl->GetPos())) continue;
            if (pControl->IsFloat()) {
                if (!Meets(m_rcItem, pControl->GetPos())) continue;
                // A floating child is drawn under the clip in place before the child clip, which
                // in DoPaint is the container's own, and the child clip is then selected again for
                // the rest.
                CRenderClipUI::SelectOldClip(hDC, childClip);
                pControl->DoPaint(hDC, rcPaint);
                CRenderClipUI::SelectNewClip(hDC, childClip);
            } else if (Meets(rcClient, pControl->GetPos())) {
                pControl->DoPaint(hDC, rcPaint);
            }
        }
        return;
    }
    // When nothing of the client rectangle needs paint, only floating children that meet the
    // container can still be drawn.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[i]);
        if (!pControl->IsVisible() || !pControl->IsFloat()) continue;
        if (Meets(rcPaint, pControl->GetPos()) && Meets(m_rcItem, pControl->GetPos())) pControl->DoPaint(hDC, rcPaint);
    }
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp = {};
    // Nothing is drawn outside the container's own rectangle. Its own parts are drawn first, then
    // the children, then the bars last so they lie on top.
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    CRenderClipUI clip;
    CRenderClipUI::Generate(hDC, rcTemp, clip);
    CControlUI::DoPaint(hDC, rcPaint);
    if (!m_items.IsEmpty()) PaintChildren(hDC, rcPaint);
    if (!IsInvisibleBar(m_pVerticalScrollBar) && Meets(rcPaint, m_pVerticalScrollBar->GetPos())) {
        m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    }
    if (!IsInvisibleBar(m_pHorizontalScrollBar) && Meets(rcPaint, m_pHorizontalScrollBar->GetPos())) {
        m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
    }
}

RECT CContainerUI::GetInset() const
{
    return m_rcInset;
}

void CContainerUI::SetInset(RECT rcInset)
{
    // Inset and padding changes both mark the layout dirty.
    m_rcInset = rcInset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const
{
    return m_iChildPadding;
}

void CContainerUI::SetChildPadding(int iPadding)
{
    m_iChildPadding = iPadding;
    NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const
{
    return m_bAutoDestroy;
}

void CContainerUI::SetAutoDestroy(bool bAuto)
{
    // The flag is read at the next removal; children already removed are not affected.
    m_bAutoDestroy = bAuto;
}

bool CContainerUI::IsDelayedDestroy() const
{
    return m_bDelayedDestroy;
}

void CContainerUI::SetDelayedDestroy(bool bDelayed)
{
    m_bDelayedDestroy = bDelayed;
}

bool CContainerUI::IsMouseChildEnabled() const
{
    return m_bMouseChildEnabled;
}

void CContainerUI::SetMouseChildEnabled(bool bEnable)
{
    m_bMouseChildEnabled = bEnable;
}

int CContainerUI::FindSelectable(int iIndex, bool bForward) const
{
    // An empty list gives -1. An out-of-range index is clamped: with five children, 9 becomes 4.
    int nCount = m_items.GetCount();
    if (nCount == 0) return -1;
    if (iIndex < 0) iIndex = 0;
    if (iIndex > nCount - 1) iIndex = nCount - 1;
    auto selectable = [this](int i) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[i]);
        // A child is selectable when it answers "ListItem" and is both visible and enabled.
        return pControl->GetInterface(L"ListItem") != nullptr && pControl->IsVisible() && pControl->IsEnabled();
    };
    if (bForward) {
        for (int i = iIndex; i < nCount; ++i) {
            if (selectable(i)) return i;
        }
        return -1;
    }
    for (int i = iIndex; i >= 0; --i) {
        if (selectable(i)) return i;
    }
    // When nothing at or before the index is selectable, the search runs forward from 0. It gives
    // -1 only if no child qualifies at all.
    return FindSelectable(0, true);
}

SIZE CContainerUI::GetScrollPos() const
{
    // A missing or hidden bar reports position and range 0.
    SIZE sz = { 0, 0 };
    if (!IsInvisibleBar(m_pVerticalScrollBar)) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (!IsInvisibleBar(m_pHorizontalScrollBar)) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const
{
    SIZE sz = { 0, 0 };
    if (!IsInvisibleBar(m_pVerticalScrollBar)) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (!IsInvisibleBar(m_pHorizontalScrollBar)) sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

void CContainerUI::SetScrollPos(SIZE szPos)
{
    // Each visible bar takes the requested position. The movement is read back from where the bar
    // settled, not from the request; from 20 to 36 gives cy 16, and every non-floating visible
    // child moves up 16.
    int cx = 0;
    int cy = 0;
    if (!IsInvisibleBar(m_pVerticalScrollBar)) {
        int iOld = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(szPos.cy);
        cy = m_pVerticalScrollBar->GetScrollPos() - iOld;
    }
    if (!IsInvisibleBar(m_pHorizontalScrollBar)) {
        int iOld = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
        cx = m_pHorizontalScrollBar->GetScrollPos() - iOld;
    }
    // When nothing moved there is no repaint.
    if (cx == 0 && cy == 0) return;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[i]);
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        RECT rc = pControl->GetPos();
        ::OffsetRect(&rc, -cx, -cy);
        pControl->SetPos(rc);
    }
    Invalidate();
}

// A line down is the default font's height and a gap; a page is the inside of the
// container less the scroll bar across it.
int CContainerUI::LineHeight() const
{
    // No manager gives 8. A default font 16 high gives 24, and a missing font gives 8.
    if (m_pManager == nullptr) return kLineStep;
    TFontInfoUI* pFont = m_pManager->GetDefaultFontInfo();
    return (pFont != nullptr ? pFont->tm.tmHeight : 0) + kLineStep;
}

int CContainerUI::PageHeight() const
{
    // The page is the client height or width, so a bar across the container is not counted.
    const RECT rc = GetClientRect();
    return rc.bottom - rc.top;
}

int CContainerUI::PageWidth() const
{
    const RECT rc = GetClientRect();
    return rc.right - rc.left;
}

void CContainerUI::ScrollBy(int dx, int dy)
{
    // Steps are added to the current position, and SetScrollPos leaves the limits to the bars.
    SIZE sz = GetScrollPos();
    sz.cx += dx;
    sz.cy += dy;
    SetScrollPos(sz);
}

void CContainerUI::LineUp()
{
    ScrollBy(0, -LineHeight());
}

void CContainerUI::LineDown()
{
    ScrollBy(0, LineHeight());
}

void CContainerUI::PageUp()
{
    ScrollBy(0, -PageHeight());
}

void CContainerUI::PageDown()
{
    ScrollBy(0, PageHeight());
}

void CContainerUI::HomeUp()
{
    SIZE sz = GetScrollPos();
    // Home changes only its own axis and keeps the other.
    sz.cy = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndDown()
{
    SIZE sz = GetScrollPos();
    // End uses the bar's range as the position.
    sz.cy = GetScrollRange().cy;
    SetScrollPos(sz);
}

void CContainerUI::LineLeft()
{
    // Horizontal lines use the fixed step, not the font.
    ScrollBy(-kLineStep, 0);
}

void CContainerUI::LineRight()
{
    ScrollBy(kLineStep, 0);
}

void CContainerUI::PageLeft()
{
    ScrollBy(-PageWidth(), 0);
}

void CContainerUI::PageRight()
{
    ScrollBy(PageWidth(), 0);
}

void CContainerUI::HomeLeft()
{
    SIZE sz = GetScrollPos();
    sz.cx = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndRight()
{
    SIZE sz = GetScrollPos();
    sz.cx = GetScrollRange().cx;
    SetScrollPos(sz);
}

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal)
{
    // An existing bar is kept untouched, so its styling is not applied again. A new bar gets the
    // container as owner, the manager with no parent, and the manager's default attributes for its
    // kind.
    if (bEnableVertical && m_pVerticalScrollBar == nullptr) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, nullptr, false);
        if (m_pManager != nullptr) {
            LPCWSTR pDefaultAttributes = m_pManager->GetDefaultAttributeList(L"VScrollBar");
            if (pDefaultAttributes != nullptr) m_pVerticalScrollBar->ApplyAttributeList(pDefaultAttributes);
        }
    } else if (!bEnableVertical && m_pVerticalScrollBar != nullptr) {
        // Turning a bar off deletes it; GetVerticalScrollBar and GetHorizontalScrollBar then
        // return null.
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (bEnableHorizontal && m_pHorizontalScrollBar == nullptr) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        // The bar is made horizontal before the default attributes are applied to it.
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, nullptr, false);
        if (m_pManager != nullptr) {
            LPCWSTR pDefaultAttributes = m_pManager->GetDefaultAttributeList(L"HScrollBar");
            if (pDefaultAttributes != nullptr) m_pHorizontalScrollBar->ApplyAttributeList(pDefaultAttributes);
        }
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar != nullptr) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    // Layout is marked dirty whether or not a bar changed.
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const
{
    return m_pVerticalScrollBar;
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const
{
    return m_pHorizontalScrollBar;
}

void CContainerUI::SetFloatPos(int iIndex)
{
    // A negative fixed X or Y counts from the right or bottom edge. In {0,0,200,100}, x -10 and
    // width 50 give left 140 and right 190.
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == nullptr || !pControl->IsVisible() || !pControl->IsFloat()) return;
    SIZE szXY = pControl->GetFixedXY();
    SIZE sz = { pControl->GetFixedWidth(), pControl->GetFixedHeight() };
    RECT rc = {};
    if (szXY.cx < 0) {
        rc.left = m_rcItem.right + szXY.cx - sz.cx;
        rc.right = m_rcItem.right + szXY.cx;
    } else {
        rc.left = m_rcItem.left + szXY.cx;
        rc.right = rc.left + sz.cx;
    }
    rc.top = szXY.cy < 0 ? m_rcItem.bottom + szXY.cy - sz.cy : m_rcItem.top + szXY.cy;
    rc.bottom = rc.top + sz.cy;

    // When a parent size is on record, growth since then moves the child and grows it by
    // percentages. Width 200 growing to 300 with a 50% move shifts left by 50; a 100% zoom adds
    // 100 to the width.
    if (pControl->IsRelativePos()) {
        TRelativePosUI tRelativePos = pControl->GetRelativePos();
        SIZE szParent = { m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top };
        if (tRelativePos.szParent.cx != 0) {
            int nIncreaseX = szParent.cx - tRelativePos.szParent.cx;
            int nIncreaseY = szParent.cy - tRelativePos.szParent.cy;
            rc.left += nIncreaseX * tRelativePos.nMoveXPercent / 100;
            rc.top += nIncreaseY * tRelativePos.nMoveYPercent / 100;
            rc.right = rc.left + sz.cx + nIncreaseX * tRelativePos.nZoomXPercent / 100;
            rc.bottom = rc.top + sz.cy + nIncreaseY * tRelativePos.nZoomYPercent / 100;
        }
        // The current parent size is then passed to SetRelativeParentSize.
        pControl->SetRelativeParentSize(szParent);
    }
    pControl->SetPos(rc);
}

// rc is the area laid out and cyRequired the content height; their difference is the amount to
// scroll. A 100-high area holding 160 gives cyScroll 60.
void CContainerUI::ProcessScrollBar(RECT rc, int /*cxRequired*/, int cyRequired)
{
    if (!IsInvisibleBar(m_pHorizontalScrollBar)) {
        // The horizontal bar is placed directly below rc.
        RECT rcBar = { rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetFixedHeight() };
        m_pHorizontalScrollBar->SetPos(rcBar);
    }
    if (m_pVerticalScrollBar == nullptr) return;
    int cyScroll = cyRequired - (rc.bottom - rc.top);
    // Content that newly overflows while the bar is hidden shows the bar, sets its range and moves
    // it to the top. Layout then runs again with m_bScrollProcess set, so a nested call here takes
    // the branch below even when cyScroll is not positive.
    if (rc.bottom - rc.top < cyRequired && !m_pVerticalScrollBar->IsVisible()) {
        m_pVerticalScrollBar->SetVisible(true);
        m_pVerticalScrollBar->SetScrollRange(cyScroll);
        m_pVerticalScrollBar->SetScrollPos(0);
        m_bScrollProcess = true;
        SetPos(m_rcItem);
        m_bScrollProcess = false;
        return;
    }
    if (!m_pVerticalScrollBar->IsVisible()) return;
    if (cyScroll > 0 || m_bScrollProcess) {
        // The vertical bar is placed to the right of rc.
        RECT rcBar = { rc.right, rc.top, rc.right + m_pVerticalScrollBar->GetFixedWidth(), rc.bottom };
        m_pVerticalScrollBar->SetPos(rcBar);
        // An unchanged range needs no relayout. Otherwise the range becomes the absolute overflow,
        // and a range of 0 hides the bar again.
        if (m_pVerticalScrollBar->GetScrollRange() == cyScroll) return;
        int iOldPos = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollRange(cyScroll < 0 ? -cyScroll : cyScroll);
        if (m_pVerticalScrollBar->GetScrollRange() == 0) {
            m_pVerticalScrollBar->SetVisible(false);
            m_pVerticalScrollBar->SetScrollPos(0);
        }
        // Layout is repeated only when the position fell below its old value.
        if (m_pVerticalScrollBar->GetScrollPos() >= iOldPos) return;
    } else {
        // Without overflow outside a nested pass, the bar is hidden and reset, and layout runs
        // again without it.
        m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetScrollPos(0);
        m_pVerticalScrollBar->SetScrollRange(0);
    }
    SetPos(m_rcItem);
}

} // namespace UpdUI
