/*
 * Holds what one window's controls paint with (default colours, a font table, an image cache and
 * default attribute lists) and links it to a parent's set. Top walks the parent chain to its end.
 * The default colour getters and the default font read from that top object, while setters and Add
 * calls write only this object. FindFont, GetFontInfo(HFONT) and GetDefaultAttributeList search
 * from this object up through its parents, nearest first. Font metrics are measured lazily, the
 * first time a font's info is asked for, in the paint DC of the object that holds the font.
 */
#include "WindowResourcesUI.h"

namespace UpdUI {

// The parent starts null, so a new object is its own top until SetParent links it.
CWindowResourcesUI::CWindowResourcesUI()
    : m_hDcPaint(nullptr), m_pParent(nullptr), m_dwDefaultDisabledColor(0xFFA7A6AA), m_dwDefaultFontColor(0xFF000000),
      m_dwDefaultLinkFontColor(0xFF0000FF), m_dwDefaultLinkHoverFontColor(0xFFD3215F),
      m_dwDefaultSelectedBkColor(0xFFBAE4FF)
{ }

void CWindowResourcesUI::InitDefaultFont(const CStringUI& sFaceName)
{
    m_fonts.InitDefault(sFaceName);
}

void CWindowResourcesUI::SetPaintDC(HDC hDcPaint)
{
    // This DC measures fonts from this object's own table. The default font is measured in the top
    // object's DC.
    m_hDcPaint = hDcPaint;
}

void CWindowResourcesUI::SetParent(CWindowResourcesUI* pParent)
{
    // Passing nullptr makes this object the top of its chain again.
    m_pParent = pParent;
}

CWindowResourcesUI* CWindowResourcesUI::Top() const
{
    // For a chain menu → drop-down → main window, Top called on the menu's resources returns the
    // main window's; with no parent it returns this. The const_cast lets const getters hand back a
    // pointer that GetDefaultFontInfo writes measurements through.
    const CWindowResourcesUI* p = this;
    while (p->m_pParent != nullptr) p = p->m_pParent;
    return const_cast<CWindowResourcesUI*>(p);
}

void CWindowResourcesUI::Release()
{
    // Only the three tables are emptied. The colours, the paint DC and the parent link stay, so
    // the object can be filled again.
    m_fonts.Release();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
}

// ---------------------------------------------------------------- default colours
// Getters read the top of the chain, setters write this window's.

DWORD CWindowResourcesUI::GetDefaultDisabledColor() const
{
    // Getters read the top but setters write this object. A setter called on an object that has a
    // parent therefore changes nothing its own getters return.
    return Top()->m_dwDefaultDisabledColor;
}

void CWindowResourcesUI::SetDefaultDisabledColor(DWORD dwColor)
{
    m_dwDefaultDisabledColor = dwColor;
}

DWORD CWindowResourcesUI::GetDefaultFontColor() const
{
    return Top()->m_dwDefaultFontColor;
}

void CWindowResourcesUI::SetDefaultFontColor(DWORD dwColor)
{
    m_dwDefaultFontColor = dwColor;
}

DWORD CWindowResourcesUI::GetDefaultLinkFontColor() const
{
    return Top()->m_dwDefaultLinkFontColor;
}

void CWindowResourcesUI::SetDefaultLinkFontColor(DWORD dwColor)
{
    m_dwDefaultLinkFontColor = dwColor;
}

DWORD CWindowResourcesUI::GetDefaultLinkHoverFontColor() const
{
    return Top()->m_dwDefaultLinkHoverFontColor;
}

void CWindowResourcesUI::SetDefaultLinkHoverFontColor(DWORD dwColor)
{
    m_dwDefaultLinkHoverFontColor = dwColor;
}

DWORD CWindowResourcesUI::GetDefaultSelectedBkColor() const
{
    return Top()->m_dwDefaultSelectedBkColor;
}

void CWindowResourcesUI::SetDefaultSelectedBkColor(DWORD dwColor)
{
    m_dwDefaultSelectedBkColor = dwColor;
}

// ---------------------------------------------------------------- fonts

TFontInfoUI* CWindowResourcesUI::GetDefaultFontInfo()
{
    CWindowResourcesUI* pTop = Top();
    TFontInfoUI& info = pTop->m_fonts.GetDefault();
    // A tmHeight of 0 marks a font that was not measured yet. It is measured once, in the top's
    // DC, and the metrics stay in the entry.
    if (info.tm.tmHeight == 0) CFontTableUI::MeasureFont(pTop->m_hDcPaint, info);
    return &info;
}

void CWindowResourcesUI::SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic)
{
    // Written to this object's table. An object with a parent keeps answering GetDefaultFontInfo
    // from the top's default.
    m_fonts.SetDefault(pStrFontName, nSize, bBold, bUnderline, bItalic, m_hDcPaint);
}

HFONT CWindowResourcesUI::AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic)
{
    return m_fonts.Add(pStrFontName, nSize, bBold, bUnderline, bItalic, m_hDcPaint);
}

HFONT CWindowResourcesUI::GetFont(int iIndex)
{
    TFontInfoUI* pFontInfo = m_fonts.GetAt(iIndex);
    // An index not in this object's table falls back to the top's default font handle, which is
    // returned without being measured.
    if (pFontInfo == nullptr) return Top()->m_fonts.GetDefault().hFont;
    return pFontInfo->hFont;
}

int CWindowResourcesUI::GetFontCount() const
{
    // Counts this object's fonts only, not its parents'.
    return m_fonts.GetCount();
}

HFONT CWindowResourcesUI::FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) const
{
    // The nearest object with a match wins, so a child's font hides a parent's identical one. Null
    // comes back only when no object in the chain has it.
    for (const CWindowResourcesUI* p = this; p != nullptr; p = p->m_pParent) {
        HFONT hFont = p->m_fonts.Find(pStrFontName, nSize, bBold, bUnderline, bItalic);
        if (hFont != nullptr) return hFont;
    }
    return nullptr;
}

TFontInfoUI* CWindowResourcesUI::GetFontInfo(int iIndex)
{
    TFontInfoUI* pFontInfo = m_fonts.GetAt(iIndex);
    if (pFontInfo == nullptr) return GetDefaultFontInfo();
    // A font from this object's table is measured in this object's DC. A bad index gets the
    // measured default instead.
    if (pFontInfo->tm.tmHeight == 0) CFontTableUI::MeasureFont(m_hDcPaint, *pFontInfo);
    return pFontInfo;
}

TFontInfoUI* CWindowResourcesUI::GetFontInfo(HFONT hFont)
{
    for (CWindowResourcesUI* p = this; p != nullptr; p = p->m_pParent) {
        TFontInfoUI* pFontInfo = p->m_fonts.Find(hFont);
        if (pFontInfo == nullptr) continue;
        // The font is measured in the DC of the object whose table holds it. A handle found
        // nowhere in the chain falls back to the default font's info.
        if (pFontInfo->tm.tmHeight == 0) CFontTableUI::MeasureFont(p->m_hDcPaint, *pFontInfo);
        return pFontInfo;
    }
    return GetDefaultFontInfo();
}

void CWindowResourcesUI::RemoveAllFonts()
{
    m_fonts.RemoveAll();
}

// ---------------------------------------------------------------- images

TImageRecUI* CWindowResourcesUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask)
{
    return m_images.Add(bitmap, type, mask);
}

TImageRecUI* CWindowResourcesUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask)
{
    // Only this object's cache is searched, with no walk up the chain. A miss adds the image and
    // returns the stored record, and null comes back when Add fails.
    TImageRecUI* pImage = m_images.Find(bitmap);
    if (pImage != nullptr) return pImage;
    if (m_images.Add(bitmap, type, mask) == nullptr) return nullptr;
    return m_images.Find(bitmap);
}

void CWindowResourcesUI::RemoveAllImages()
{
    m_images.RemoveAll();
}

// ---------------------------------------------------------------- default attribute lists

void CWindowResourcesUI::AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList)
{
    // Lookups walk the chain nearest first, so a list added here overrides a parent's list for the
    // same control name.
    m_defaultAttributes.Add(pStrControlName, pStrControlAttrList);
}

LPCWSTR CWindowResourcesUI::GetDefaultAttributeList(LPCWSTR pStrControlName) const
{
    for (const CWindowResourcesUI* p = this; p != nullptr; p = p->m_pParent) {
        LPCWSTR pstrList = p->m_defaultAttributes.Find(pStrControlName);
        if (pstrList != nullptr) return pstrList;
    }
    return nullptr;
}

void CWindowResourcesUI::RemoveAllDefaultAttributeList()
{
    m_defaultAttributes.RemoveAll();
}

} // namespace UpdUI
