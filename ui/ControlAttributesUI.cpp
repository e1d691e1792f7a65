/*
 * Maps markup attribute names onto CControlUI setters, and splits attribute lists into name/value
 * pairs. Apply compares the name with a fixed set of names using exact, case-sensitive
 * comparisons, then parses the value through CAttributeValueUI. ApplyList cuts each pair out of
 * the list into its own strings and hands them to the control's SetAttribute, so derived controls
 * see every pair.
 */
#include "ControlAttributesUI.h"

#include <cwchar>

#include "AttributeValueUI.h"
#include "ControlUI.h"

void CControlAttributesUI::Apply(CControlUI& control, LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (wcscmp(pstrName, L"pos") == 0) {
        RECT rc = CAttributeValueUI::ParseRect(pstrValue);
        // A negative left or top makes the right or bottom edge the anchor. For a rect of {-50,
        // 10, -10, 30} the offset is (-10, 10), and a width of 40 and a height of 20 go to Clamp.
        SIZE szXY = { rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom };
        control.SetFixedXY(szXY);
        const int nMax = CAttributeValueUI::MaxCoordinate; // each side is held, their distance too
        // SetFixedWidth and SetFixedHeight ignore a negative result, so a right edge below the
        // left one keeps the earlier width.
        control.SetFixedWidth(CAttributeValueUI::Clamp(rc.right - rc.left, -nMax, nMax));
        control.SetFixedHeight(CAttributeValueUI::Clamp(rc.bottom - rc.top, -nMax, nMax));
    } else if (wcscmp(pstrName, L"relativepos") == 0) {
        int v[4];
        CAttributeValueUI::ParseInts(pstrValue, v, 4);
        control.SetRelativePos(v[0], v[1], v[2], v[3]);
    } else if (wcscmp(pstrName, L"padding") == 0) {
        control.SetPadding(CAttributeValueUI::ParseRect(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor") == 0) {
        control.SetBkColor(CAttributeValueUI::ParseColor(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor2") == 0) {
        control.SetBkColor2(CAttributeValueUI::ParseColor(pstrValue));
    } else if (wcscmp(pstrName, L"bordercolor") == 0) {
        control.SetBorderColor(CAttributeValueUI::ParseColor(pstrValue));
    } else if (wcscmp(pstrName, L"bordersize") == 0) {
        control.SetBorderSize(CAttributeValueUI::ParseBorderSize(pstrValue));
    } else if (wcscmp(pstrName, L"bkimage") == 0) {
        control.SetBkImage(pstrValue);
    } else if (wcscmp(pstrName, L"ftimage") == 0) {
        control.SetForeImage(pstrValue);
    } else if (wcscmp(pstrName, L"width") == 0) {
        control.SetFixedWidth(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"height") == 0) {
        control.SetFixedHeight(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"minwidth") == 0) {
        control.SetMinWidth(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"minheight") == 0) {
        control.SetMinHeight(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"maxwidth") == 0) {
        control.SetMaxWidth(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"maxheight") == 0) {
        control.SetMaxHeight(CAttributeValueUI::ParseCoordinate(pstrValue));
    } else if (wcscmp(pstrName, L"name") == 0) {
        control.SetName(pstrValue);
    } else if (wcscmp(pstrName, L"text") == 0) {
        control.SetText(pstrValue);
    } else if (wcscmp(pstrName, L"tooltip") == 0) {
        control.SetToolTip(pstrValue);
    } else if (wcscmp(pstrName, L"userdata") == 0) {
        control.SetUserData(pstrValue);
    } else if (wcscmp(pstrName, L"enabled") == 0) {
        control.SetEnabled(CAttributeValueUI::ParseBool(pstrValue));
    } else if (wcscmp(pstrName, L"mouse") == 0) {
        control.SetMouseEnabled(CAttributeValueUI::ParseBool(pstrValue));
    } else if (wcscmp(pstrName, L"visible") == 0) {
        control.SetVisible(CAttributeValueUI::ParseBool(pstrValue));
    } else if (wcscmp(pstrName, L"float") == 0) {
        control.SetFloat(CAttributeValueUI::ParseBool(pstrValue));
    } else if (wcscmp(pstrName, L"shortcut") == 0) {
        // Only the first character is kept; an empty value stores L'\0'.
        control.SetShortcut(pstrValue[0]);
    }
}

// name="value" pairs separated by exactly one blank; the first malformed pair ends
// the list.
void CControlAttributesUI::ApplyList(CControlUI& control, LPCWSTR pstrList)
{
    if (pstrList == nullptr) return;
    LPCWSTR p = pstrList;
    while (*p != L'\0') {
        LPCWSTR pEqual = wcschr(p, L'=');
        // The name is everything from p up to the first '=', blanks included, and the opening
        // quote must follow the '=' directly.
        if (pEqual == nullptr || pEqual[1] != L'"') return;
        CStringUI sName(p, static_cast<int>(pEqual - p));
        LPCWSTR pValue = pEqual + 2;
        // The first quote after the opening one ends the value, so a value cannot contain a quote.
        LPCWSTR pQuote = wcschr(pValue, L'"');
        if (pQuote == nullptr) return;
        CStringUI sValue(pValue, static_cast<int>(pQuote - pValue));
        control.SetAttribute(sName.GetData(), sValue.GetData());
        p = pQuote + 1;
        // For a="1" b="2", p lands on the blank before b and the loop goes on. A single trailing
        // blank leads to the terminator and ends the loop. Two blanks, or none, end the list after
        // the current pair.
        if (*p != L' ' || p[1] == L' ') return; // exactly one blank between pairs
        p++;
    }
}
