/*
 * A button that can be selected, either as a toggle or as one of a group of mutually exclusive
 * siblings. Activate and the "selected" attribute both go through Select. Select sets the selected
 * state bit, clears the enabled grouped siblings in the same container when a grouped option turns
 * on, notifies listeners and repaints. The paint overrides use the selected image, text colour and
 * background colour only while the option is selected, and otherwise fall back to the button's own
 * painting. A colour of zero counts as not set.
 */
#include "OptionUI.h"

#include <cwchar>

#include "AttributeValueUI.h"
#include "ContainerUI.h"
#include "ControlStateUI.h"
#include "PainterUI.h"

COptionUI::COptionUI() : m_bSelected(false), m_bGroup(false), m_dwSelectedTextColor(0), m_dwSelectedBkColor(0) { }

COptionUI::~COptionUI() = default;

LPCWSTR COptionUI::GetControlClass() const
{
    return L"OptionUI";
}

LPVOID COptionUI::GetInterface(LPCWSTR pstrName)
{
    if (pstrName != nullptr && wcscmp(pstrName, L"Option") == 0) return this;
    return CButtonUI::GetInterface(pstrName);
}

bool COptionUI::IsSelected() const
{
    return m_bSelected;
}
bool COptionUI::IsGroup() const
{
    return m_bGroup;
}
void COptionUI::SetGroup(bool bGroup)
{
    m_bGroup = bGroup;
}
LPCWSTR COptionUI::GetSelectedImage() const
{
    return m_sSelectedImage.GetData();
}
void COptionUI::SetSelectedImage(LPCWSTR pStrImage)
{
    SetImage(m_sSelectedImage, pStrImage);
}
LPCWSTR COptionUI::GetForeImage() const
{
    return m_sForeStateImage.GetData();
}
void COptionUI::SetForeImage(LPCWSTR pStrImage)
{
    SetImage(m_sForeStateImage, pStrImage);
}
DWORD COptionUI::GetSelectedTextColor() const
{
    return m_dwSelectedTextColor;
}
void COptionUI::SetSelectedTextColor(DWORD dwColor)
{
    m_dwSelectedTextColor = dwColor;
}
DWORD COptionUI::GetSelectedBkColor() const
{
    return m_dwSelectedBkColor;
}
void COptionUI::SetSelectedBkColor(DWORD dwColor)
{
    m_dwSelectedBkColor = dwColor;
}

void COptionUI::Select(bool bSelected)
{
    // An unchanged state returns early. Repeated selections therefore send no notification, and a
    // sibling that is already off is skipped at once by DeselectGroupSiblings.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    SetStateBits(m_uButtonState, UISTATE_SELECTED, m_bSelected);

    if (m_bGroup) {
        // Only the option that becomes selected speaks for the group.
        if (!m_bSelected) {
            // A grouped option that turns off sends no notification and is only repainted. This
            // holds whether it is turned off directly or by a sibling's DeselectGroupSiblings.
            Invalidate();
            return;
        }
        // Siblings are cleared before this option's notification, so listeners already see the
        // group with one selected option.
        DeselectGroupSiblings();
    }
    NotifySelectChanged();
    Invalidate();
}

// An option without a parent has no siblings to deselect. Hidden siblings are
// deselected too (a bar hidden in full screen keeps its options): a group has
// one selected option, and a sibling left selected unseen would ignore its
// next click. Disabled siblings are left as they are.
void COptionUI::DeselectGroupSiblings()
{
    if (m_pParent == nullptr) return;
    // The parent is reached through its IContainer interface; a parent without that interface
    // leaves every sibling untouched.
    IContainerUI* pContainer = static_cast<IContainerUI*>(m_pParent->GetInterface(L"IContainer"));
    if (pContainer == nullptr) return;
    for (int i = 0; i < pContainer->GetCount(); i++) {
        CControlUI* pControl = pContainer->GetItemAt(i);
        if (pControl == this) continue;
        // Only siblings that expose Option and are marked as group take part. Example: with
        // grouped A, B and C and B selected, selecting C calls Select(false) on A, which returns
        // at once, and on B, which turns off.
        COptionUI* pOption = static_cast<COptionUI*>(pControl->GetInterface(L"Option"));
        if (pOption == nullptr || !pOption->IsGroup()) continue;
        if (!pOption->IsEnabled()) continue;
        pOption->Select(false);
    }
}

void COptionUI::NotifySelectChanged()
{
    if (m_pManager != nullptr) m_pManager->SendNotify(this, ::NotifySelectChanged);
}

bool COptionUI::Activate()
{
    // Nothing changes when the base class refuses the activation.
    if (!CControlUI::Activate()) return false;
    // A grouped option only turns itself on, so clicking the selected one keeps it selected; an
    // ungrouped option toggles.
    Select(m_bGroup ? true : !m_bSelected);
    return true;
}

void COptionUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    // Attributes are applied in the order they are read. If "selected" comes before "group",
    // Select runs on an ungrouped option and no siblings are cleared.
    if (wcscmp(pstrName, L"group") == 0)
        SetGroup(CAttributeValueUI::ParseBool(pstrValue));
    else if (wcscmp(pstrName, L"selected") == 0)
        Select(CAttributeValueUI::ParseBool(pstrValue));
    else if (wcscmp(pstrName, L"selectedimage") == 0)
        SetSelectedImage(pstrValue);
    else if (wcscmp(pstrName, L"foreimage") == 0)
        SetForeImage(pstrValue);
    else if (wcscmp(pstrName, L"selectedtextcolor") == 0)
        SetSelectedTextColor(CAttributeValueUI::ParseColor(pstrValue));
    else if (wcscmp(pstrName, L"selectedbkcolor") == 0)
        SetSelectedBkColor(CAttributeValueUI::ParseColor(pstrValue));
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

void COptionUI::PaintBkColor(HDC hDC)
{
    // A selected background colour of zero falls back to the normal background.
    if (m_bSelected && m_dwSelectedBkColor != 0)
        CPainterUI::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor);
    else
        CControlUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC)
{
    bool bDrawn = false;
    if (m_bSelected) {
        // The hot bit is cleared while the option is selected, so a fallback to the button's
        // status painting does not draw the hover look.
        m_uButtonState &= ~UISTATE_HOT;
        bDrawn = DrawImageOrForget(hDC, m_sSelectedImage);
    }
    if (!bDrawn) CButtonUI::PaintStatusImage(hDC);
    // The fore image is drawn last in both states, over whichever status image was drawn.
    DrawImageOrForget(hDC, m_sForeStateImage);
}

void COptionUI::PaintText(HDC hDC)
{
    if (!m_bSelected) {
        CButtonUI::PaintText(hDC);
        return;
    }
    SyncPaintState();
    FillDefaultColors();
    if (m_sText.IsEmpty()) return;
    // A selected text colour of zero keeps m_dwTextColor, and a disabled option always uses the
    // disabled colour.
    const DWORD dwTextColor = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
    DrawLabelText(hDC, GetTextRect(), IsEnabled() ? dwTextColor : m_dwDisabledTextColor, m_uTextStyle);
}
