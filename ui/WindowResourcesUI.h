#pragma once
#include <windows.h>

#include "DefaultAttributesUI.h"
#include "FontTableUI.h"
#include "ImageCacheUI.h"
#include "StringUI.h"

struct TImageRecUI; // made by the render engine (CPainterUI::LoadImageData)

// What the controls of one window share to paint with: the default colours and fonts,
// the skin's numbered fonts, the images read from the skin and the skin's default
// attribute lists. A window opened by another (a menu, a drop-down) names the other's
// resources as its parent: colours and fonts then answer from the top of the chain,
// attribute lists from the nearest window that has one for the name.
class CWindowResourcesUI
{
public:
    CWindowResourcesUI();
    CWindowResourcesUI(const CWindowResourcesUI&) = delete;
    CWindowResourcesUI& operator=(const CWindowResourcesUI&) = delete;

    // Fonts are measured in this DC (the screen's while there is none).
    void SetPaintDC(HDC hDcPaint);
    // The caller keeps the chain free of loops.
    void SetParent(CWindowResourcesUI* pParent);
    void Release();

    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD dwColor);
    DWORD GetDefaultFontColor() const;
    DWORD GetDefaultLinkFontColor() const;
    DWORD GetDefaultLinkHoverFontColor() const;
    HFONT GetDefaultFont() const;
    HFONT GetDefaultBoldFont() const;
    HFONT GetDefaultLinkFont() const;
    const TEXTMETRICW& GetDefaultFontInfo();
    const TEXTMETRICW& GetDefaultBoldFontInfo();
    const TEXTMETRICW& GetDefaultLinkFontInfo();
    void SetDefaultFont(HFONT hFont, DWORD dwColor);
    void SetDefaultBoldFont(HFONT hFont, DWORD dwColor);
    void SetDefaultLinkFont(HFONT hFont, DWORD dwColor, DWORD dwHoverColor);

    HFONT AddFont(LPCWSTR pstrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    bool AddFontHandle(HFONT hFont);
    HFONT GetFont(int iIndex) const;
    const TEXTMETRICW& GetFontInfo(int iIndex);
    bool IsListedFont(HFONT hFont) const;

    void SetSkinFile(LPCWSTR pstrSkinFile);
    LPCWSTR GetSkinFile() const;
    TImageRecUI* AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask);
    TImageRecUI* GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask);
    void RemoveAllImages();
    UINT GetImageGeneration() const;

    void AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList);
    LPCWSTR GetDefaultAttributeList(LPCWSTR pStrControlName) const;
    void RemoveAllDefaultAttributeList();

private:
    CWindowResourcesUI* Top() const;

    HDC m_hDcPaint;
    CWindowResourcesUI* m_pParent;
    CStringUI m_sSkinFile;
    DWORD m_dwDefaultDisabledColor;
    CFontTableUI m_Fonts;
    CImageCacheUI m_Images;
    CDefaultAttributesUI m_DefaultAttributes;
};
