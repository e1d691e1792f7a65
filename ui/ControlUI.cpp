/*
 * Implements the base control: its position, size limits, visibility, focus, colours and images,
 * and the default painting and event handling. Setters that change layout mark the control or its
 * parent for update and also notify the manager. Setters that change only looks call Invalidate,
 * which asks the manager to repaint the control's rectangle clipped by every ancestor. DoPaint
 * records the visible part of the control in m_rcPaint, then draws colour, images, text and border
 * in layers.
 */
#include "ControlUI.h"

#include <cwchar>

#include "ControlAttributesUI.h"
#include "PainterUI.h"

namespace {

const int kDefaultMaxSize = 9999;

bool IsEmptyRect(const RECT& rc)
{
    // A rectangle with no width or no height counts as empty, as does an inverted one.
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

} // namespace

CControlUI::CControlUI()
    : m_pManager(nullptr), m_pParent(nullptr), m_bUpdateNeeded(true), m_rcItem(), m_rcPadding(), m_cXY(), m_cxyFixed(),
      m_cxyMin(), m_cxyMax{ kDefaultMaxSize, kDefaultMaxSize }, m_bVisible(true), m_bInternVisible(true),
      m_bEnabled(true), m_bMouseEnabled(true), m_bFocused(false), m_bFloat(false), m_bSetPos(false), m_tRelativePos(),
      m_chShortcut(L'\0'), m_pTag(0), m_dwBackColor(0), m_dwBackColor2(0), m_dwBorderColor(0), m_nBorderSize(1),
      m_rcPaint()
{ }

CControlUI::~CControlUI()
{
    // Only a control attached to a manager is passed to ReapObjects on destruction.
    if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

CStringUI CControlUI::GetName() const
{
    return m_sName;
}

void CControlUI::SetName(LPCWSTR pstrName)
{
    m_sName = pstrName;
}

LPCWSTR CControlUI::GetControlClass() const
{
    return L"ControlUI";
}

LPVOID CControlUI::GetInterface(LPCWSTR pstrName)
{
    if (pstrName != nullptr && wcscmp(pstrName, L"Control") == 0) return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const
{
    return 0;
}

bool CControlUI::Activate()
{
    return IsVisible() && IsEnabled();
}

CWindowManagerUI* CControlUI::GetManager() const
{
    return m_pManager;
}

void CControlUI::SetManager(CWindowManagerUI* pManager, CControlUI* pParent)
{
    m_pManager = pManager;
    m_pParent = pParent;
}

CControlUI* CControlUI::GetParent() const
{
    return m_pParent;
}

CStringUI CControlUI::GetText() const
{
    return m_sText;
}

void CControlUI::SetText(LPCWSTR pstrText)
{
    m_sText = pstrText;
}

const RECT& CControlUI::GetPos() const
{
    return m_rcItem;
}

RECT CControlUI::ClipToAncestors(RECT rc) const
{
    // Each ancestor up to the root narrows the rectangle. {0,0,100,100} inside a parent at
    // {50,50,200,200} becomes {50,50,100,100}, and a grandparent at {0,0,60,60} then leaves
    // {50,50,60,60}. Any empty intersection returns an all-zero rectangle at once.
    for (CControlUI* pParent = m_pParent; pParent != nullptr; pParent = pParent->GetParent()) {
        RECT rcParent = pParent->GetPos();
        if (!::IntersectRect(&rc, &rc, &rcParent)) return RECT{ 0, 0, 0, 0 };
    }
    return rc;
}

void CControlUI::SendFloatPosChanged()
{
    // If a notification handler moves the control, SetPos runs again inside this call; the flag
    // keeps that nested call from sending a second notification.
    if (m_bSetPos) return;
    m_bSetPos = true;
    m_pManager->SendNotify(this, NotifyFloatPosChanged);
    m_bSetPos = false;
}

void CControlUI::SetPos(RECT rc)
{
    // An inverted rectangle is collapsed to zero size: {10,10,5,20} becomes {10,10,10,20}.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;

    // When the current rectangle is empty, as before the first placement, the new one stands in
    // for the old, so only the new area is invalidated.
    RECT rcOld = IsEmptyRect(m_rcItem) ? rc : m_rcItem;
    m_rcItem = rc;
    // Without a manager only the rectangle is stored; there are no offsets, notification or
    // repaint.
    if (m_pManager == nullptr) return;

    if (m_bFloat) {
        SendFloatPosChanged();
        if (m_pParent != nullptr) {
            const RECT& rcParent = m_pParent->GetPos();
            // The sign of the stored offset keeps the anchored edge. With the parent at left 100
            // and right 500 and the item spanning 120 to 220, a non-negative cx becomes 20, and a
            // negative one becomes 220 - 500 = -280.
            m_cXY.cx = m_cXY.cx >= 0 ? m_rcItem.left - rcParent.left : m_rcItem.right - rcParent.right;
            m_cXY.cy = m_cXY.cy >= 0 ? m_rcItem.top - rcParent.top : m_rcItem.bottom - rcParent.bottom;
        }
    }

    m_bUpdateNeeded = false;
    // The old and new rectangles are joined so that both the vacated and the newly covered area
    // repaint: {0,0,10,10} moved to {20,0,30,10} invalidates {0,0,30,10}.
    RECT rcInvalidate = rcOld;
    ::UnionRect(&rcInvalidate, &rcOld, &m_rcItem);
    rcInvalidate = ClipToAncestors(rcInvalidate);
    if (!IsEmptyRect(rcInvalidate)) m_pManager->Invalidate(rcInvalidate);
}

int CControlUI::GetWidth() const
{
    return m_rcItem.right - m_rcItem.left;
}

int CControlUI::GetHeight() const
{
    return m_rcItem.bottom - m_rcItem.top;
}

int CControlUI::GetX() const
{
    return m_rcItem.left;
}

int CControlUI::GetY() const
{
    return m_rcItem.top;
}

RECT CControlUI::GetPadding() const
{
    return m_rcPadding;
}

void CControlUI::SetPadding(RECT rcPadding)
{
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const
{
    return m_cXY;
}

void CControlUI::SetFixedXY(SIZE szXY)
{
    m_cXY = szXY;
    NeedPlacementUpdate();
}

int CControlUI::GetFixedWidth() const
{
    return m_cxyFixed.cx;
}

void CControlUI::SetFixedWidth(int cx)
{
    // A negative width is ignored. Unlike the min and max setters, an unchanged value still
    // requests a placement update.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedPlacementUpdate();
}

int CControlUI::GetFixedHeight() const
{
    return m_cxyFixed.cy;
}

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedPlacementUpdate();
}

int CControlUI::GetMinWidth() const
{
    return m_cxyMin.cx;
}

void CControlUI::SetMinWidth(int cx)
{
    // Negative or unchanged values return before any update is requested.
    if (cx < 0 || m_cxyMin.cx == cx) return;
    m_cxyMin.cx = cx;
    NeedPlacementUpdate();
}

int CControlUI::GetMaxWidth() const
{
    return m_cxyMax.cx;
}

void CControlUI::SetMaxWidth(int cx)
{
    if (cx < 0 || m_cxyMax.cx == cx) return;
    m_cxyMax.cx = cx;
    NeedPlacementUpdate();
}

int CControlUI::GetMinHeight() const
{
    return m_cxyMin.cy;
}

void CControlUI::SetMinHeight(int cy)
{
    if (cy < 0 || m_cxyMin.cy == cy) return;
    m_cxyMin.cy = cy;
    NeedPlacementUpdate();
}

int CControlUI::GetMaxHeight() const
{
    return m_cxyMax.cy;
}

void CControlUI::SetMaxHeight(int cy)
{
    if (cy < 0 || m_cxyMax.cy == cy) return;
    m_cxyMax.cy = cy;
    NeedPlacementUpdate();
}

void CControlUI::SetRelativePos(int nMoveX, int nMoveY, int nZoomX, int nZoomY)
{
    // Stores the percentages only. No update is requested here, and the parent size arrives
    // separately through SetRelativeParentSize.
    m_tRelativePos.bRelative = true;
    m_tRelativePos.nMoveXPercent = nMoveX;
    m_tRelativePos.nMoveYPercent = nMoveY;
    m_tRelativePos.nZoomXPercent = nZoomX;
    m_tRelativePos.nZoomYPercent = nZoomY;
}

void CControlUI::SetRelativeParentSize(SIZE sz)
{
    m_tRelativePos.szParent = sz;
}

TRelativePosUI CControlUI::GetRelativePos() const
{
    return m_tRelativePos;
}

bool CControlUI::IsRelativePos() const
{
    return m_tRelativePos.bRelative;
}

CStringUI CControlUI::GetToolTip() const
{
    return m_sToolTip;
}

void CControlUI::SetToolTip(LPCWSTR pstrText)
{
    m_sToolTip = pstrText;
}

wchar_t CControlUI::GetShortcut() const
{
    return m_chShortcut;
}

void CControlUI::SetShortcut(wchar_t ch)
{
    m_chShortcut = ch;
}

CStringUI CControlUI::GetUserData() const
{
    return m_sUserData;
}

void CControlUI::SetUserData(LPCWSTR pstrText)
{
    m_sUserData = pstrText;
}

UINT_PTR CControlUI::GetTag() const
{
    return m_pTag;
}

void CControlUI::SetTag(UINT_PTR pTag)
{
    m_pTag = pTag;
}

bool CControlUI::IsVisible() const
{
    // Visible only when the control's own flag and the flag set by SetInternalVisible both hold;
    // IsOwnVisible reads the first flag alone.
    return m_bVisible && m_bInternVisible;
}

bool CControlUI::IsOwnVisible() const
{
    return m_bVisible;
}

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible) return;
    bool bWasVisible = IsVisible();
    m_bVisible = bVisible;
    // Any change of the own flag clears the focused flag, whether the control is being shown or
    // hidden.
    if (m_bFocused) m_bFocused = false;
    // Placement is redone only when the combined visibility changes. While the internal flag is
    // false, toggling the own flag changes nothing on screen and requests nothing.
    if (IsVisible() != bWasVisible) NeedPlacementUpdate();
    DropFocusIfHidden();
}

void CControlUI::SetInternalVisible(bool bVisible)
{
    m_bInternVisible = bVisible;
    DropFocusIfHidden();
}

// Keys must not keep going to a control nobody can see; the manager lets go of it so
// it can take the focus again once shown.
void CControlUI::DropFocusIfHidden()
{
    // Nothing happens unless the control is hidden, attached to a manager, and the manager's
    // current focus.
    if (IsVisible() || m_pManager == nullptr || m_pManager->GetFocus() != this) return;
    m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const
{
    return m_bEnabled;
}

void CControlUI::SetEnabled(bool bEnable)
{
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const
{
    return m_bMouseEnabled;
}

void CControlUI::SetMouseEnabled(bool bEnable)
{
    m_bMouseEnabled = bEnable;
}

bool CControlUI::IsFocused() const
{
    return m_bFocused;
}

void CControlUI::SetFocus()
{
    if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const
{
    return m_bFloat;
}

void CControlUI::SetFloat(bool bFloat)
{
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    // With UIFIND_HITTEST, pData must point to a POINT, and a match needs the point inside
    // m_rcItem and mouse input enabled.
    if ((uFlags & UIFIND_HITTEST) != 0) {
        if (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
    }
    return Proc(this, pData);
}

void CControlUI::DoEvent(TEventRecUI& event)
{
    // Focus events update the flag and repaint, and a timer becomes a NotifyTimer carrying wParam
    // and lParam. Any other event goes to the parent's DoEvent, so it climbs the tree; at the root
    // it is dropped.
    switch (event.type) {
    case EventKillFocus:
        m_bFocused = false;
        Invalidate();
        return;
    case EventSetFocus:
        m_bFocused = true;
        Invalidate();
        return;
    case EventSetCursor:
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))); // IDC_ARROW
        return;
    case EventTimer:
        if (m_pManager != nullptr) m_pManager->SendNotify(this, NotifyTimer, event.wParam, event.lParam);
        return;
    default:
        if (m_pParent != nullptr) m_pParent->DoEvent(event);
        return;
    }
}

void CControlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    CControlAttributesUI::Apply(*this, pstrName, pstrValue);
}

void CControlUI::ApplyAttributeList(LPCWSTR pstrList)
{
    CControlAttributesUI::ApplyList(*this, pstrList);
}

SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/)
{
    // The available size is ignored: the result is the fixed size, with 0 in any dimension that
    // was never set.
    return m_cxyFixed;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    // m_rcPaint keeps the visible part of the control for the Paint helpers and DrawImage; when
    // there is no overlap, nothing is drawn.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintForeImage(hDC);
    PaintBorder(hDC);
}

// An opaque colour only needs the part being repainted; a translucent one is drawn
// over the whole position so the blend stays uniform.
void CControlUI::PaintBkColor(HDC hDC)
{
    // A zero colour means no background. A second colour turns it into a gradient over the whole
    // control. Otherwise a top byte of 0xFF, as in 0xFF336699, counts as opaque, and a value such
    // as 0x80336699 counts as translucent.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) {
        CPainterUI::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true, 16);
    } else if (m_dwBackColor >= 0xFF000000) {
        CPainterUI::DrawColor(hDC, m_rcPaint, m_dwBackColor);
    } else {
        // A translucent colour is blended over what lies under it on every paint; kept like an image.
        const CPaintResultCacheUI::TKeyUI key = { nullptr, m_dwBackColor, 0, nullptr, false, 0 };
        // The render callback draws the colour into the DC and rectangle that the cache supplies.
        // When the cache cannot draw, the colour is blended straight onto hDC over the whole
        // control.
        const HBITMAP hBackBuffer = m_pManager != nullptr ? m_pManager->GetOffscreenBitmap() : nullptr;
        auto render = [this, hBackBuffer](HDC hColorDC, RECT rc) {
            CPainterUI::DrawColor(hColorDC, rc, m_dwBackColor, hBackBuffer);
        };
        if (!m_bkColorCache.Draw(hDC, m_rcItem, m_rcPaint, key, render))
            CPainterUI::DrawColor(hDC, m_rcItem, m_dwBackColor, hBackBuffer);
    }
}

// A description that fails to draw is forgotten, so a missing image is tried once.
bool CControlUI::DrawImageOrForget(HDC hDC, CStringUI& sImage, LPCWSTR pStrModify)
{
    if (sImage.IsEmpty()) return false;
    if (DrawImage(hDC, sImage.GetData(), pStrModify)) return true;
    sImage.Empty();
    return false;
}

void CControlUI::SetImage(CStringUI& sImage, LPCWSTR pStrImage)
{
    sImage = pStrImage;
    Invalidate();
}

bool CControlUI::SetImageByName(const TImageSlotUI* aSlots, int nSlots, LPCWSTR pstrName, LPCWSTR pStrImage)
{
    for (int i = 0; i < nSlots; i++) {
        // The first slot whose name matches exactly takes the image; false tells the caller that
        // no slot has that name.
        if (wcscmp(pstrName, aSlots[i].pstrName) != 0) continue;
        SetImage(*aSlots[i].pImage, pStrImage);
        return true;
    }
    return false;
}

UINT CControlUI::ImageGeneration() const
{
    // Without a manager the generation is 0; the value becomes part of each image cache key.
    return m_pManager != nullptr ? m_pManager->GetImageGeneration() : 0;
}

void CControlUI::PaintBkImage(HDC hDC)
{
    if (m_sBkImage.IsEmpty()) return;
    // An image placed with "dest" may reach past the control, where the kept result ends.
    if (wcsstr(m_sBkImage.GetData(), L"dest=") == nullptr) {
        // The key carries the description and the image generation, so a new generation gives a
        // different key.
        const CPaintResultCacheUI::TKeyUI key = { m_sBkImage.GetData(), 0, 0, nullptr, false, ImageGeneration() };
        auto render = [this](HDC hImageDC, RECT /*rc*/) { DrawImageOrForget(hImageDC, m_sBkImage); };
        if (m_bkImageCache.Draw(hDC, m_rcItem, m_rcPaint, key, render)) return;
    }
    DrawImageOrForget(hDC, m_sBkImage);
}

void CControlUI::PaintForeImage(HDC hDC)
{
    DrawImageOrForget(hDC, m_sForeImage);
}

void CControlUI::PaintStatusImage(HDC /*hDC*/) { }

void CControlUI::PaintText(HDC /*hDC*/) { }

void CControlUI::PaintBorder(HDC hDC)
{
    // A zero colour or a non-positive size means no border is drawn.
    if (m_dwBorderColor == 0 || m_nBorderSize <= 0) return;
    CPainterUI::DrawRect(hDC, m_rcItem, m_nBorderSize, m_dwBorderColor);
}

void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) { }

void CControlUI::Invalidate()
{
    // Hidden controls, and controls that an ancestor clips away entirely, request no repaint.
    if (!IsVisible()) return;
    RECT rc = ClipToAncestors(m_rcItem);
    if (IsEmptyRect(rc)) return;
    if (m_pManager != nullptr) m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate()
{
    // Marks the control itself, repaints its area and calls the manager's NeedUpdate.
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate()
{
    // The parent is marked in place of the control; a control with no parent marks itself.
    if (m_pParent != nullptr)
        m_pParent->NeedUpdate();
    else
        NeedUpdate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

// A float control places itself; any other control is placed by its parent's layout.
void CControlUI::NeedPlacementUpdate()
{
    if (m_bFloat)
        NeedUpdate();
    else
        NeedParentUpdate();
}

bool CControlUI::IsUpdateNeeded() const
{
    return m_bUpdateNeeded;
}

bool CControlUI::DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify)
{
    // Draws against m_rcItem and the current m_rcPaint, so it belongs inside DoPaint, after
    // m_rcPaint has been set.
    return CPainterUI::DrawImageDesc(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

DWORD CControlUI::GetBkColor() const
{
    return m_dwBackColor;
}

void CControlUI::SetBkColor(DWORD dwBackColor)
{
    // An unchanged colour returns early, so no repaint is requested.
    if (m_dwBackColor == dwBackColor) return;
    m_dwBackColor = dwBackColor;
    Invalidate();
}

DWORD CControlUI::GetBkColor2() const
{
    return m_dwBackColor2;
}

void CControlUI::SetBkColor2(DWORD dwBackColor)
{
    if (m_dwBackColor2 == dwBackColor) return;
    m_dwBackColor2 = dwBackColor;
    Invalidate();
}

DWORD CControlUI::GetBorderColor() const
{
    return m_dwBorderColor;
}

void CControlUI::SetBorderColor(DWORD dwBorderColor)
{
    if (m_dwBorderColor == dwBorderColor) return;
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}

int CControlUI::GetBorderSize() const
{
    return m_nBorderSize;
}

void CControlUI::SetBorderSize(int nSize)
{
    if (m_nBorderSize == nSize) return;
    m_nBorderSize = nSize;
    Invalidate();
}

LPCWSTR CControlUI::GetBkImage() const
{
    return m_sBkImage.GetData();
}

void CControlUI::SetBkImage(LPCWSTR pStrImage)
{
    // Null is compared as an empty string, so clearing an image that is already empty does
    // nothing.
    if (m_sBkImage.Compare(pStrImage != nullptr ? pStrImage : L"")) return;
    SetImage(m_sBkImage, pStrImage);
}

LPCWSTR CControlUI::GetForeImage() const
{
    return m_sForeImage.GetData();
}

void CControlUI::SetForeImage(LPCWSTR pStrImage)
{
    if (m_sForeImage.Compare(pStrImage != nullptr ? pStrImage : L"")) return;
    SetImage(m_sForeImage, pStrImage);
}
