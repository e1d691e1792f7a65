#pragma once
#include <windows.h>

#include "DefaultAttributesUI.h"
#include "FontTableUI.h"
#include "ImageCacheUI.h"
#include "StringUI.h"

namespace UpdUI {

struct TImageRecUI;

// What the controls of one window share to paint with: the default colours, the
// default and numbered fonts, the images named by the markup and the default
// attribute lists. A window opened by another (a drop-down, a menu) names the other's
// resources as its parent: the default colours and font answer from the top of the
// chain, a font looked up by its face or handle and an attribute list from the nearest
// window that has it.
class CWindowResourcesUI
{
public:
    CWindowResourcesUI();
    CWindowResourcesUI(const CWindowResourcesUI&) = delete;
    CWindowResourcesUI& operator=(const CWindowResourcesUI&) = delete;

    // The default font: the stock GUI font's, in this face unless it is empty.
    void InitDefaultFont(const CStringUI& sFaceName);
    // Fonts are measured in this DC (the screen's while there is none).
    void SetPaintDC(HDC hDcPaint);
    // The caller keeps the chain free of loops.
    void SetParent(CWindowResourcesUI* pParent);
    void Release();

    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD dwColor);
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD dwColor);
    DWORD GetDefaultLinkFontColor() const;
    void SetDefaultLinkFontColor(DWORD dwColor);
    DWORD GetDefaultLinkHoverFontColor() const;
    void SetDefaultLinkHoverFontColor(DWORD dwColor);
    DWORD GetDefaultSelectedBkColor() const;
    void SetDefaultSelectedBkColor(DWORD dwColor);

    TFontInfoUI* GetDefaultFontInfo();
    void SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT GetFont(int iIndex);
    int GetFontCount() const;
    HFONT FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) const;
    TFontInfoUI* GetFontInfo(int iIndex);
    TFontInfoUI* GetFontInfo(HFONT hFont);
    void RemoveAllFonts();

    TImageRecUI* AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask);
    TImageRecUI* GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask);
    void RemoveAllImages();

    void AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList);
    LPCWSTR GetDefaultAttributeList(LPCWSTR pStrControlName) const;
    void RemoveAllDefaultAttributeList();

private:
    CWindowResourcesUI* Top() const;

    HDC m_hDcPaint;
    CWindowResourcesUI* m_pParent;
    DWORD m_dwDefaultDisabledColor;
    DWORD m_dwDefaultFontColor;
    DWORD m_dwDefaultLinkFontColor;
    DWORD m_dwDefaultLinkHoverFontColor;
    DWORD m_dwDefaultSelectedBkColor;
    CFontTableUI m_fonts;
    CImageCacheUI m_images;
    CDefaultAttributesUI m_defaultAttributes;
};

} // namespace UpdUI
