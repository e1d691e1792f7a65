/*
 * Turns markup attributes into calls on a control. Apply matches one attribute name against a
 * fixed set of names and passes the parsed value to the matching CControlUI setter. ApplyList
 * splits a string of name="value" pairs and sends each pair through control.SetAttribute, which
 * for the base control comes back to Apply. Values are parsed by CAttributeValueUI and
 * MarkupNumber, and nothing is kept between calls.
 */
#include "ControlAttributesUI.h"

#include <cwchar>

#include "AttributeValueUI.h"
#include "ControlUI.h"
#include "MarkupNumberUI.h"

namespace UpdUI {

namespace {

// Background colours tolerate blanks before the '#'.
DWORD ParseBkColor(LPCWSTR pstrValue)
{
    while (*pstrValue == L' ') ++pstrValue;
    // Only spaces are skipped, not tabs, so "  #..." parses as "#...". The other colour attributes
    // call ParseColor directly and leave any leading blank to it.
    return CAttributeValueUI::ParseColor(pstrValue);
}

} // namespace

// A null name or value is ignored. Names are compared exactly and case-sensitively with wcscmp,
// and the first match wins. An unknown name does nothing, so a misspelt attribute is dropped
// without notice.
void CControlAttributesUI::Apply(CControlUI& control, LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (pstrName == nullptr || pstrValue == nullptr) return;
    if (wcscmp(pstrName, L"pos") == 0) {
        RECT rc = CAttributeValueUI::ParseRect(pstrValue);
        // A negative left or top anchors the control from the right or bottom edge. For example,
        // pos "-50,10,-10,40" gives szXY {-10, 10}, width 40 and height 30. SetFixedWidth and
        // SetFixedHeight drop a negative difference.
        SIZE szXY = { rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom };
        control.SetFixedXY(szXY);
        control.SetFixedWidth(rc.right - rc.left);
        control.SetFixedHeight(rc.bottom - rc.top);
    } else if (wcscmp(pstrName, L"relativepos") == 0) {
        RECT rc = CAttributeValueUI::ParseRect(pstrValue);
        // The four numbers are stored in order as move X, move Y, zoom X and zoom Y. This turns
        // relative placement on but requests no layout.
        control.SetRelativePos(rc.left, rc.top, rc.right, rc.bottom);
    } else if (wcscmp(pstrName, L"padding") == 0) {
        control.SetPadding(CAttributeValueUI::ParseRect(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor") == 0 || wcscmp(pstrName, L"bkcolor1") == 0) {
        control.SetBkColor(ParseBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor2") == 0) {
        control.SetBkColor2(ParseBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor3") == 0) {
        control.SetBkColor3(ParseBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bordercolor") == 0) {
        control.SetBorderColor(CAttributeValueUI::ParseColor(pstrValue));
    } else if (wcscmp(pstrName, L"focusbordercolor") == 0) {
        control.SetFocusBorderColor(CAttributeValueUI::ParseColor(pstrValue));
    } else if (wcscmp(pstrName, L"colorhsl") == 0) {
        control.SetColorHsl(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"bordersize") == 0) {
        control.SetBorderSize(static_cast<int>(MarkupNumber::Pen(pstrValue)));
    } else if (wcscmp(pstrName, L"borderround") == 0) {
        control.SetBorderRound(CAttributeValueUI::ParseSize(pstrValue));
    } else if (wcscmp(pstrName, L"bkimage") == 0) {
        control.SetBkImage(pstrValue);
    } else if (wcscmp(pstrName, L"width") == 0) {
        control.SetFixedWidth(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"height") == 0) {
        control.SetFixedHeight(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"minwidth") == 0) {
        control.SetMinWidth(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"minheight") == 0) {
        control.SetMinHeight(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"maxwidth") == 0) {
        control.SetMaxWidth(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"maxheight") == 0) {
        control.SetMaxHeight(static_cast<int>(MarkupNumber::Coord(pstrValue)));
    } else if (wcscmp(pstrName, L"name") == 0) {
        control.SetName(pstrValue);
    } else if (wcscmp(pstrName, L"text") == 0) {
        control.SetText(pstrValue);
    } else if (wcscmp(pstrName, L"tooltip") == 0) {
        control.SetToolTip(pstrValue);
    } else if (wcscmp(pstrName, L"userdata") == 0) {
        control.SetUserData(pstrValue);
    } else if (wcscmp(pstrName, L"enabled") == 0) {
        control.SetEnabled(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"mouse") == 0) {
        control.SetMouseEnabled(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"keyboard") == 0) {
        control.SetKeyboardEnabled(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"visible") == 0) {
        control.SetVisible(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"random") == 0) {
        // The markup name "random" switches shaped hit testing, which makes PaintBkImage rebuild
        // the hit region from the background image.
        control.SetShapedHitTest(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"float") == 0) {
        control.SetFloat(CAttributeValueUI::IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"shortcut") == 0) {
        // Only the first character is kept. An empty value sets L'\0', the constructor's default.
        control.SetShortcut(pstrValue[0]);
    } else if (wcscmp(pstrName, L"menu") == 0) {
        control.SetContextMenuUsed(CAttributeValueUI::IsTrue(pstrValue));
    }
}

// name="value" pairs separated by exactly one blank; anything else ends the list.
void CControlAttributesUI::ApplyList(CControlUI& control, LPCWSTR pstrList)
{
    if (pstrList == nullptr) return;
    // Both strings are reused for every pair, so each pair overwrites the previous pair's
    // contents.
    CStringUI sName;
    CStringUI sValue;
    LPCWSTR p = pstrList;
    while (*p != L'\0') {
        LPCWSTR pNameStart = p;
        while (*p != L'\0' && *p != L'=') p = ::CharNextW(p);
        // The name is everything before the '=', blanks included, so "a =" yields the name "a ",
        // which Apply will not match.
        sName.Assign(pNameStart, static_cast<int>(p - pNameStart));
        // Reaching the end without an '=' ends the list, and the trailing partial name is never
        // applied.
        if (*p++ != L'=') return;
        // The value must open with a quote right after the '=', so a=5 stops parsing here.
        if (*p++ != L'"') return;
        LPCWSTR pValueStart = p;
        while (*p != L'\0' && *p != L'"') p = ::CharNextW(p);
        // An unclosed quote drops the last pair.
        if (*p != L'"') return;
        sValue.Assign(pValueStart, static_cast<int>(p - pValueStart));
        ++p;
        // Pairs before a malformed one are already applied, and parsing never rolls them back.
        control.SetAttribute(sName.GetData(), sValue.GetData());
        // Exactly one blank must follow each value to continue. The string ending right after the
        // closing quote also returns here, which is the normal end. With a="1"  b="2", a is
        // applied and the second blank becomes part of the name " b".
        if (*p++ != L' ') return;
    }
}

} // namespace UpdUI
