/*
 * Keeps one window's fonts, images, skin file name, disabled colour and per-control default
 * attribute lists, and links windows into a parent chain. Font and colour reads go to the top of
 * the chain through Top(). Setters and AddFont write into this object's own tables. Images and the
 * skin file stay local to each window, and attribute lists are looked up here first and then in
 * each parent. Font metrics use the top window's paint DC, which stays null until SetPaintDC is
 * called.
 */
#include "WindowResourcesUI.h"

// Starts with no paint DC and no parent, so Top() returns this object until SetParent links it.
CWindowResourcesUI::CWindowResourcesUI() : m_hDcPaint(nullptr), m_pParent(nullptr), m_dwDefaultDisabledColor(0xFFA7A6AA)
{ }

void CWindowResourcesUI::SetPaintDC(HDC hDcPaint)
{
    m_hDcPaint = hDcPaint;
}

void CWindowResourcesUI::SetParent(CWindowResourcesUI* pParent)
{
    m_pParent = pParent;
}

CWindowResourcesUI* CWindowResourcesUI::Top() const
{
    // The chain must end. SetParent accepts any pointer, and a loop in the chain would keep this
    // walk from returning.
    const CWindowResourcesUI* p = this;
    while (p->m_pParent != nullptr) p = p->m_pParent;
    // The cast lets const getters reach the top's tables, while the metric getters need a mutable
    // top for its DC.
    return const_cast<CWindowResourcesUI*>(p);
}

void CWindowResourcesUI::Release()
{
    // Only the tables and skin name are cleared. The parent link, paint DC and disabled colour
    // stay as they were.
    m_Fonts.Release();
    m_sSkinFile.Empty();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
}

// ---------------------------------------------------------------------------
// Colours and fonts answer from the top of the chain.

DWORD CWindowResourcesUI::GetDefaultDisabledColor() const
{
    return Top()->m_dwDefaultDisabledColor;
}

void CWindowResourcesUI::SetDefaultDisabledColor(DWORD dwColor)
{
    m_dwDefaultDisabledColor = dwColor;
}

DWORD CWindowResourcesUI::GetDefaultFontColor() const
{
    return Top()->m_Fonts.GetDefaultFontColor();
}

DWORD CWindowResourcesUI::GetDefaultLinkFontColor() const
{
    return Top()->m_Fonts.GetDefaultLinkFontColor();
}

DWORD CWindowResourcesUI::GetDefaultLinkHoverFontColor() const
{
    return Top()->m_Fonts.GetDefaultLinkHoverFontColor();
}

HFONT CWindowResourcesUI::GetDefaultFont() const
{
    return Top()->m_Fonts.GetDefaultFont();
}

HFONT CWindowResourcesUI::GetDefaultBoldFont() const
{
    return Top()->m_Fonts.GetDefaultBoldFont();
}

HFONT CWindowResourcesUI::GetDefaultLinkFont() const
{
    return Top()->m_Fonts.GetDefaultLinkFont();
}

const TEXTMETRICW& CWindowResourcesUI::GetDefaultFontInfo()
{
    CWindowResourcesUI* pTop = Top();
    return pTop->m_Fonts.GetDefaultFontInfo(pTop->m_hDcPaint);
}

const TEXTMETRICW& CWindowResourcesUI::GetDefaultBoldFontInfo()
{
    CWindowResourcesUI* pTop = Top();
    return pTop->m_Fonts.GetDefaultBoldFontInfo(pTop->m_hDcPaint);
}

const TEXTMETRICW& CWindowResourcesUI::GetDefaultLinkFontInfo()
{
    CWindowResourcesUI* pTop = Top();
    return pTop->m_Fonts.GetDefaultLinkFontInfo(pTop->m_hDcPaint);
}

void CWindowResourcesUI::SetDefaultFont(HFONT hFont, DWORD dwColor)
{
    if (hFont == nullptr) return;
    // A null handle is ignored and the old default stays. The font is set in this window's table,
    // which is also given this window's DC and the top's table.
    m_Fonts.SetDefaultFont(hFont, dwColor, m_hDcPaint, Top()->m_Fonts);
}

void CWindowResourcesUI::SetDefaultBoldFont(HFONT hFont, DWORD dwColor)
{
    if (hFont == nullptr) return;
    m_Fonts.SetDefaultBoldFont(hFont, dwColor, m_hDcPaint, Top()->m_Fonts);
}

void CWindowResourcesUI::SetDefaultLinkFont(HFONT hFont, DWORD dwColor, DWORD dwHoverColor)
{
    if (hFont == nullptr) return;
    m_Fonts.SetDefaultLinkFont(hFont, dwColor, dwHoverColor, m_hDcPaint, Top()->m_Fonts);
}

HFONT CWindowResourcesUI::AddFont(LPCWSTR pstrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic)
{
    HFONT hFont = CFontTableUI::MakeFont(pstrFontName, nSize, bBold, bUnderline, bItalic);
    if (hFont == nullptr) return nullptr;
    // Example: MakeFont succeeds but the table refuses the handle. The handle is deleted here and
    // null is returned, so the caller never holds a handle that no table tracks.
    if (!AddFontHandle(hFont)) {
        ::DeleteObject(hFont);
        return nullptr;
    }
    return hFont;
}

bool CWindowResourcesUI::AddFontHandle(HFONT hFont)
{
    return m_Fonts.AddFont(hFont, m_hDcPaint);
}

HFONT CWindowResourcesUI::GetFont(int iIndex) const
{
    return Top()->m_Fonts.GetFont(iIndex);
}

const TEXTMETRICW& CWindowResourcesUI::GetFontInfo(int iIndex)
{
    CWindowResourcesUI* pTop = Top();
    return pTop->m_Fonts.GetFontInfo(iIndex, pTop->m_hDcPaint);
}

bool CWindowResourcesUI::IsListedFont(HFONT hFont) const
{
    return Top()->m_Fonts.HasFont(hFont);
}

// ---------------------------------------------------------------------------
// Images, read from this window's skin file

void CWindowResourcesUI::SetSkinFile(LPCWSTR pstrSkinFile)
{
    m_sSkinFile = pstrSkinFile;
    // Only ForgetMissing is called. RemoveAllImages is not, so clearing loaded images is left to
    // the caller.
    m_Images.ForgetMissing();
}

LPCWSTR CWindowResourcesUI::GetSkinFile() const
{
    return m_sSkinFile.GetData();
}

TImageRecUI* CWindowResourcesUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask)
{
    // An empty skin name is passed on as null rather than as an empty string.
    return m_Images.Add(bitmap, type, mask, m_sSkinFile.IsEmpty() ? nullptr : m_sSkinFile.GetData());
}

TImageRecUI* CWindowResourcesUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask)
{
    if (bitmap == nullptr) return nullptr;
    TImageRecUI* pImage = m_Images.Find(bitmap);
    if (pImage != nullptr) return pImage;
    return AddImage(bitmap, type, mask);
}

void CWindowResourcesUI::RemoveAllImages()
{
    m_Images.RemoveAll();
}

UINT CWindowResourcesUI::GetImageGeneration() const
{
    return m_Images.Generation();
}

// ---------------------------------------------------------------------------
// Default attribute lists

void CWindowResourcesUI::AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList)
{
    if (pStrControlName == nullptr) return;
    // A null name is ignored. The list pointer is passed to Set as given, null included.
    m_DefaultAttributes.Set(pStrControlName, pStrControlAttrList);
}

// A window without its own list for the name asks its parents.
LPCWSTR CWindowResourcesUI::GetDefaultAttributeList(LPCWSTR pStrControlName) const
{
    if (pStrControlName == nullptr) return nullptr;
    // The nearest list wins. If both a child and its top define a list for "Button", the child's
    // is returned and the top's is never reached.
    for (const CWindowResourcesUI* p = this; p != nullptr; p = p->m_pParent) {
        LPCWSTR pstrList = p->m_DefaultAttributes.Find(pStrControlName);
        if (pstrList != nullptr) return pstrList;
    }
    return nullptr;
}

void CWindowResourcesUI::RemoveAllDefaultAttributeList()
{
    m_DefaultAttributes.RemoveAll();
}
