#pragma once
#include <windows.h>

class CControlUI;

// The attributes every control takes from the markup, by name, and the "name=\"value\""
// lists of the markup's defaults: the base of each control's SetAttribute, away from
// the control's state and painting.
class CControlAttributesUI
{
public:
    // An attribute no control takes is ignored.
    static void Apply(CControlUI& control, LPCWSTR pstrName, LPCWSTR pstrValue);
    // Each pair goes through the control's own SetAttribute.
    static void ApplyList(CControlUI& control, LPCWSTR pstrList);
};
