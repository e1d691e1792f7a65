// Past 700 lines as one concern: the base control's own state, which every control
// builds on (place and size, visibility, enabling, focus, events, and the background,
// image and border every control paints). Its many accessors are short; the markup's
// attributes are read in CControlAttributesUI and the shaped hit region is made in
// CShapeRegionUI.
#include "ControlUI.h"

#include <cstdlib>
#include <cwchar>

#include "ControlAttributesUI.h"
#include "PainterUI.h"
#include "RenderClipUI.h"
#include "ShapeRegionUI.h"

namespace UpdUI {

namespace {

// The constructor gives both maximum dimensions this value, so an unset maximum still caps a size
// at 9999.
const int kDefaultMaxSize = 9999;

} // namespace

// The shape region starts as an empty region, so a shaped hit test before any image has been
// analysed hits nothing. Both visibility flags, enabling, mouse and keyboard all start true, and
// m_bUpdateNeeded starts true.
CControlUI::CControlUI()
    : m_pManager(nullptr), m_pParent(nullptr), m_bUpdateNeeded(true), m_bMenuUsed(false),
      m_hShapeRgn(::CreateRectRgn(0, 0, 0, 0)), m_rcItem(), m_rcPadding(), m_cXY(), m_cxyFixed(), m_cxyMin(),
      m_cxyMax(), m_bVisible(true), m_bInternVisible(true), m_bEnabled(true), m_bShapedHitTest(false),
      m_bBkImageChanged(false), m_bMouseEnabled(true), m_bKeyboardEnabled(true), m_bFocused(false), m_bFloat(false),
      m_bInSizeListeners(false), m_tRelativePos(), m_chShortcut(L'\0'), m_pTag(0), m_dwBackColor(0), m_dwBackColor2(0),
      m_dwBackColor3(0), m_dwBorderColor(0), m_dwFocusBorderColor(0), m_bColorHsl(false), m_nBorderSize(0),
      m_cxyBorderRound(), m_rcPaint()
{
    m_cxyMax.cx = kDefaultMaxSize;
    m_cxyMax.cy = kDefaultMaxSize;
}

CControlUI::~CControlUI()
{
    if (m_hShapeRgn != nullptr) ::DeleteObject(m_hShapeRgn);
    // OnDestroy listeners run before the manager is asked to reap this control.
    OnDestroy.CallAll(this);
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
    // Only the name "Control" returns this control. Any other name, or null, returns nullptr.
    if (pstrName != nullptr && wcscmp(pstrName, L"Control") == 0) return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const
{
    return 0;
}

bool CControlUI::Activate()
{
    // Base activation only reports whether the control can act: both visibility flags set and the
    // control enabled.
    return IsVisible() && IsEnabled();
}

CWindowManagerUI* CControlUI::GetManager() const
{
    return m_pManager;
}

void CControlUI::SetManager(CWindowManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    m_pManager = pManager;
    m_pParent = pParent;
    // Init runs only when bInit is set and a parent is given, so a control attached with a null
    // parent is not initialised here.
    if (bInit && m_pParent != nullptr) Init();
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
    // Setting the same text again skips the repaint.
    if (m_sText == pstrText) return;
    m_sText = pstrText;
    Invalidate();
}

const RECT& CControlUI::GetPos() const
{
    return m_rcItem;
}

RECT CControlUI::ClipToAncestors(RECT rc) const
{
    // Each ancestor's rectangle cuts rc in turn. For example, rc (0,0,100,100) inside a parent at
    // (50,50,200,200) becomes (50,50,100,100). The first empty intersection returns an empty
    // rectangle at once.
    for (CControlUI* pParent = m_pParent; pParent != nullptr; pParent = pParent->GetParent()) {
        RECT rcParent = pParent->GetPos();
        if (!::IntersectRect(&rc, &rc, &rcParent)) {
            ::SetRectEmpty(&rc);
            return rc;
        }
    }
    return rc;
}

// A float control keeps its fixed offsets measured from the edge they were measured
// from before the move.
void CControlUI::UpdateFloatFixedXY()
{
    if (!m_bFloat || m_pParent == nullptr) return;
    const RECT& rcParent = m_pParent->GetPos();
    // The sign of the old offset picks the edge to measure from. With parent right 300, item right
    // 280 and old cx -10, the new cx is -20. A non-negative old cx gives item left minus parent
    // left.
    m_cXY.cx = m_cXY.cx < 0 ? m_rcItem.right - rcParent.right : m_rcItem.left - rcParent.left;
    m_cXY.cy = m_cXY.cy < 0 ? m_rcItem.bottom - rcParent.bottom : m_rcItem.top - rcParent.top;
    // The fixed size is reset to the size just assigned, so the stored values match m_rcItem.
    m_cxyFixed.cx = m_rcItem.right - m_rcItem.left;
    m_cxyFixed.cy = m_rcItem.bottom - m_rcItem.top;
}

void CControlUI::SetPos(RECT rc)
{
    // An inverted rectangle is collapsed to zero width or height rather than rejected.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;

    // The repaint area starts from the old rectangle, or from the new one when the old was empty.
    // It is joined with the new rectangle below, so both the vacated and the newly covered pixels
    // are redrawn.
    CRectUI invalidateRc = ::IsRectEmpty(&m_rcItem) ? rc : m_rcItem;
    m_rcItem = rc;
    // Without a manager the position is only stored: no size listeners run, float offsets are not
    // updated, and the update flag keeps its value.
    if (m_pManager == nullptr) return;

    // The guard stops a size listener that calls SetPos from re-entering the listeners. The nested
    // call still stores its rectangle and invalidates.
    if (!m_bInSizeListeners) {
        m_bInSizeListeners = true;
        OnSize.CallAll(this);
        m_bInSizeListeners = false;
    }
    UpdateFloatFixedXY();

    // Clearing the flag marks this control as placed; NeedUpdate sets it again.
    m_bUpdateNeeded = false;
    invalidateRc.Join(m_rcItem);
    RECT rcClip = ClipToAncestors(invalidateRc);
    // When the whole area lies outside some ancestor, nothing is invalidated.
    if (::IsRectEmpty(&rcClip)) return;
    m_pManager->Invalidate(rcClip);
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
    // Negative sizes are ignored and zero is accepted. An unchanged value still requests
    // placement.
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
    // Unlike the fixed size setters, an unchanged value skips the update request.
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
    // This only records the percentages and the relative flag; no layout or repaint is requested
    // here.
    m_tRelativePos.bRelative = true;
    m_tRelativePos.nMoveXPercent = nMoveX;
    m_tRelativePos.nMoveYPercent = nMoveY;
    m_tRelativePos.nZoomXPercent = nZoomX;
    m_tRelativePos.nZoomYPercent = nZoomY;
}

void CControlUI::SetRelativeParentSize(SIZE sz)
{
    // Only the parent size field is overwritten; the percentages are left as they are.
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

bool CControlUI::IsContextMenuUsed() const
{
    return m_bMenuUsed;
}

void CControlUI::SetContextMenuUsed(bool bMenuUsed)
{
    m_bMenuUsed = bMenuUsed;
}

const CStringUI& CControlUI::GetUserData()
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
    // Both the own flag and the flag set through SetInternalVisible must be true.
    return m_bVisible && m_bInternVisible;
}

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible) return;
    bool bWasVisible = IsVisible();
    m_bVisible = bVisible;
    // Focus state is cleared on every change. The manager's focus is dropped when this control
    // hides while holding it.
    m_bFocused = false;
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    // The layout is asked to update only if the combined visibility changes. Showing a control
    // whose internal flag is false requests nothing.
    if (IsVisible() != bWasVisible) NeedParentUpdate();
}

void CControlUI::SetInternalVisible(bool bVisible)
{
    // Unlike SetVisible, this requests no layout or repaint and leaves m_bFocused untouched.
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const
{
    return m_bEnabled;
}

bool CControlUI::IsShapedHitTest() const
{
    return m_bShapedHitTest;
}

void CControlUI::SetEnabled(bool bEnable)
{
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

void CControlUI::SetShapedHitTest(bool bShaped)
{
    if (m_bShapedHitTest == bShaped) return;
    m_bShapedHitTest = bShaped;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const
{
    return m_bMouseEnabled;
}

void CControlUI::SetMouseEnabled(bool bEnable)
{
    // Mouse and keyboard flags change without a repaint. A cleared mouse flag makes FindControl's
    // hit test fail.
    m_bMouseEnabled = bEnable;
}

bool CControlUI::IsKeyboardEnabled() const
{
    return m_bKeyboardEnabled;
}

void CControlUI::SetKeyboardEnabled(bool bEnable)
{
    m_bKeyboardEnabled = bEnable;
}

bool CControlUI::IsFocused() const
{
    return m_bFocused;
}

void CControlUI::SetFocus()
{
    // m_bFocused is not set here; DoEvent sets it on EventSetFocus.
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
    // The filters are checked as visible, enabled, then hit test. Proc runs only if every
    // requested filter passes, and its result is returned unchanged. With UIFIND_HITTEST, pData
    // must point to a POINT in m_rcItem's coordinates.
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        if (!m_bMouseEnabled) return nullptr;
        POINT pt = *static_cast<const POINT*>(pData);
        // The shape region is in the background image's coordinates, which start at the
        // control's top left corner.
        bool bHit = ::PtInRect(&m_rcItem, pt) != FALSE;
        // For example, an item at (100,50) and a point (110,60) test region point (10,10).
        if (bHit && m_bShapedHitTest)
            bHit = ::PtInRegion(m_hShapeRgn, pt.x - m_rcItem.left, pt.y - m_rcItem.top) != FALSE;
        if (!bHit) return nullptr;
    }
    return Proc(this, pData);
}

void CControlUI::Init()
{
    // DoInit runs before the OnInit listeners, so listeners see the state DoInit set up.
    DoInit();
    OnInit.CallAll(this);
}

void CControlUI::DoInit() { }

void CControlUI::Event(TEventRecUI& event)
{
    // DoEvent runs only when OnEvent.CallAll returns true.
    if (OnEvent.CallAll(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventRecUI& event)
{
    // Handled events return here. A context menu without menu use, and any event not listed, fall
    // through to the parent's DoEvent, so they pass up the tree to the root.
    switch (event.type) {
    case EventContextMenu:
        if (m_bMenuUsed) {
            if (m_pManager != nullptr) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    case EventKillFocus:
        m_bFocused = false;
        Invalidate();
        return;
    case EventSetFocus:
        m_bFocused = true;
        Invalidate();
        return;
    // The base control always sets the standard arrow cursor and stops the event here.
    case EventSetCursor: ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); return;
    case EventTimer:
        if (m_pManager != nullptr) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    default: break;
    }
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    CControlAttributesUI::Apply(*this, pstrName, pstrValue);
}

SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/)
{
    // The available space is ignored, and the fixed size is returned as it stands.
    return m_cxyFixed;
}

void CControlUI::Invalidate()
{
    // Hidden or unmanaged controls never invalidate, and the rectangle is clipped to every
    // ancestor first.
    if (!IsVisible() || m_pManager == nullptr) return;
    RECT rc = ClipToAncestors(m_rcItem);
    if (!::IsRectEmpty(&rc)) m_pManager->Invalidate(rc);
}

bool CControlUI::IsUpdateNeeded() const
{
    return m_bUpdateNeeded;
}

void CControlUI::NeedUpdate()
{
    // A hidden control is not marked. The manager's NeedUpdate is called as well.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate()
{
    // The parent is marked and repainted, or a root control marks itself. The manager's NeedUpdate
    // can therefore run twice in one call.
    if (m_pParent != nullptr) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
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

DWORD CControlUI::GetAdjustColor(DWORD dwColor) const
{
    // With HSL adjustment on, every colour passes through the manager's global skin HSL; otherwise
    // it is returned unchanged.
    if (!m_bColorHsl) return dwColor;
    short H = 0, S = 0, L = 0;
    CWindowManagerUI::GetSkinHsl(&H, &S, &L);
    return CPainterUI::AdjustColor(dwColor, H, S, L);
}

void CControlUI::ApplyAttributeList(LPCWSTR pstrList)
{
    CControlAttributesUI::ApplyList(*this, pstrList);
}

bool CControlUI::DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify)
{
    return CPainterUI::DrawImageDesc(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

void CControlUI::SetImage(CStringUI& sImage, LPCWSTR pStrImage)
{
    sImage = pStrImage;
    // This repaints even when the string is unchanged.
    Invalidate();
}

bool CControlUI::SetImageByName(const TImageSlotUI* aSlots, int nSlots, LPCWSTR pstrName, LPCWSTR pStrImage)
{
    // Names are compared exactly. The first matching slot is set and true is returned; no match
    // returns false.
    for (int i = 0; i < nSlots; i++) {
        if (wcscmp(pstrName, aSlots[i].pstrName) != 0) continue;
        SetImage(*aSlots[i].pImage, pStrImage);
        return true;
    }
    return false;
}

bool CControlUI::DrawImageOrForget(HDC hDC, CStringUI& sImage, LPCWSTR pStrModify)
{
    if (sImage.IsEmpty()) return false;
    if (DrawImage(hDC, sImage.GetData(), pStrModify)) return true;
    // An image that fails to draw is forgotten, so later paints skip it instead of retrying.
    sImage.Empty();
    return false;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    // Nothing is painted when the control and the damaged area do not overlap. m_rcPaint keeps the
    // overlap for the paint steps.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // With rounded corners the same five steps run while roundClip is alive, so its clip covers
    // all of them. Later steps paint over earlier ones, so the border ends up on top.
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        CRenderClipUI roundClip;
        CRenderClipUI::GenerateRound(hDC, m_rcPaint, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy, roundClip);
        PaintBkColor(hDC);
        PaintBkImage(hDC);
        PaintStatusImage(hDC);
        PaintText(hDC);
        PaintBorder(hDC);
        return;
    }
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC)
{
    // A zero colour means no background. A second colour turns it into a gradient, and a third
    // splits the gradient in two.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 == 0) {
        DWORD dwColor = GetAdjustColor(m_dwBackColor);
        // A translucent colour covers the whole control so that partial repaints do
        // not blend the same pixels twice at different times.
        CPainterUI::DrawColor(hDC, m_dwBackColor >= 0xFF000000 ? m_rcPaint : m_rcItem, dwColor,
                              m_pManager != nullptr ? m_pManager->GetOffscreenBitmap() : nullptr);
        return;
    }
    if (m_dwBackColor3 != 0) {
        RECT rcUpper = m_rcItem;
        // For example, top 10 and bottom 31 give 20 as the shared edge, so the upper half is
        // 10..20 and the lower half 20..31.
        rcUpper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
        RECT rcLower = m_rcItem;
        rcLower.top = rcUpper.bottom;
        CPainterUI::DrawGradient(hDC, rcUpper, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 8);
        CPainterUI::DrawGradient(hDC, rcLower, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3), true, 8);
        return;
    }
    CPainterUI::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 16);
}

void CControlUI::PaintBkImage(HDC hDC)
{
    if (m_sBkImage.IsEmpty()) return;
    // The region is rebuilt on the first paint after the image changes, and only while shaped hit
    // testing is on. Otherwise the flag stays set until testing is turned on and the control
    // repaints.
    if (m_bBkImageChanged && m_bShapedHitTest) RebuildShapeRegion();
    // An image placed with "dest" may reach past the control, where the kept result ends.
    if (wcsstr(m_sBkImage.GetData(), L"dest=") == nullptr) {
        const CPaintResultCacheUI::TKeyUI key = { m_sBkImage.GetData(), 0, 0, nullptr, false, 0 };
        auto render = [this](HDC hImageDC, RECT /*rc*/) { DrawImageOrForget(hImageDC, m_sBkImage); };
        // The key holds only the image string. render draws into the cache's DC; when Draw returns
        // false, the image is drawn directly below.
        if (m_bkImageCache.Draw(hDC, m_rcItem, m_rcPaint, key, render)) return;
    }
    DrawImageOrForget(hDC, m_sBkImage);
}

void CControlUI::RebuildShapeRegion()
{
    // The flag is cleared first, so a missing manager, image or bitmap is not retried on later
    // paints.
    m_bBkImageChanged = false;
    if (m_pManager == nullptr) return;
    TImageRecUI* pImage = m_pManager->GetImageEx(m_sBkImage.GetData());
    if (pImage == nullptr || pImage->hBitmap == nullptr) return;
    HRGN hRgn = CShapeRegionUI::FromNonBlackPixels(pImage->hBitmap);
    if (hRgn == nullptr) return;
    // The old region is replaced only once a new one exists, so a failed analysis keeps the
    // previous shape.
    if (m_hShapeRgn != nullptr) ::DeleteObject(m_hShapeRgn);
    m_hShapeRgn = hRgn;
}

void CControlUI::PaintStatusImage(HDC /*hDC*/) { }

void CControlUI::PaintText(HDC /*hDC*/) { }

void CControlUI::PaintBorder(HDC hDC)
{
    if (m_nBorderSize <= 0) return;
    // The focus colour is used only while focused and non-zero; otherwise the normal border colour
    // is used. Either goes through HSL adjustment.
    DWORD dwColor = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    dwColor = GetAdjustColor(dwColor);
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        CPainterUI::DrawRoundRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy, dwColor);
    } else {
        CPainterUI::DrawRect(hDC, m_rcItem, m_nBorderSize, dwColor);
    }
}

void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) { }

DWORD CControlUI::GetBkColor() const
{
    return m_dwBackColor;
}

void CControlUI::SetBkColor(DWORD dwBackColor)
{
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

DWORD CControlUI::GetBkColor3() const
{
    return m_dwBackColor3;
}

void CControlUI::SetBkColor3(DWORD dwBackColor)
{
    if (m_dwBackColor3 == dwBackColor) return;
    m_dwBackColor3 = dwBackColor;
    Invalidate();
}

LPCWSTR CControlUI::GetBkImage() const
{
    return m_sBkImage.GetData();
}

void CControlUI::SetBkImage(LPCWSTR pStrImage)
{
    if (m_sBkImage == pStrImage) return;
    m_sBkImage = pStrImage;
    // This marks the shape region stale, so PaintBkImage rebuilds it.
    m_bBkImageChanged = true;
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

DWORD CControlUI::GetFocusBorderColor() const
{
    return m_dwFocusBorderColor;
}

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor)
{
    if (m_dwFocusBorderColor == dwBorderColor) return;
    m_dwFocusBorderColor = dwBorderColor;
    Invalidate();
}

bool CControlUI::IsColorHsl() const
{
    return m_bColorHsl;
}

void CControlUI::SetColorHsl(bool bColorHsl)
{
    if (m_bColorHsl == bColorHsl) return;
    m_bColorHsl = bColorHsl;
    Invalidate();
}

int CControlUI::GetBorderSize() const
{
    return m_nBorderSize;
}

void CControlUI::SetBorderSize(int nSize)
{
    if (m_nBorderSize == nSize) return;
    // Any value is stored, but PaintBorder draws nothing at zero or below.
    m_nBorderSize = nSize;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const
{
    return m_cxyBorderRound;
}

void CControlUI::SetBorderRound(SIZE cxyRound)
{
    // Unlike the colour setters, this repaints even when the value is unchanged.
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

HRGN CControlUI::GetShapeRegion() const
{
    return m_hShapeRgn;
}

} // namespace UpdUI
