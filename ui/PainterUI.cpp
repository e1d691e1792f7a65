/*
 * Implements the library's stateless GDI drawing: loading images from a skin file, a resource or a
 * file, and drawing them plain, nine-part, stretched, faded or alpha-blended. It also fills
 * colours and gradients and draws lines, frames and text. DrawImageDesc is the image entry point.
 * It parses a description, fetches the image through the manager and tries DrawScaledCopy, which
 * keeps per-size bitmaps in the image's pScaled cache, before falling back to DrawImage. Source
 * bitmaps are selected into the per-thread memory DC from CPaintCacheUI, and the previous bitmap
 * is restored afterwards. Colours are ARGB DWORDs: ToColorRef drops alpha for plain GDI calls,
 * while blends work on premultiplied pixels.
 */
#include "PainterUI.h"

#include <vector>

#include "ImageDecoderUI.h"
#include "ImageDescUI.h"
#include "MarkupTextUI.h"
#include "MsimgUI.h"
#include "NinePartsUI.h"
#include "PaintCacheUI.h"
#include "ScaledCopyUI.h"
#include "ScaledImageCacheUI.h"
#include "uishared/DirectEnlargeUI.h"
#include "SkinStorageUI.h"
#include "WindowManagerUI.h"
#include "uishared/GradientUI.h"
#include "uishared/PenDrawingUI.h"
#include "uishared/TranslucentFillUI.h"

namespace {

bool ShouldDrawPart(const TImagePartUI& part, const RECT& rcPaint)
{
    RECT rcTemp;
    // A part is drawn only when its source is non-empty and its destination overlaps the paint
    // rectangle.
    return part.nSrcWidth > 0 && part.nSrcHeight > 0 && IntersectRect(&rcTemp, &rcPaint, &part.rcDest);
}

bool ReadImageBytes(LPCWSTR pstrBitmap, LPCWSTR pstrSkinFile, LPCWSTR pstrType, std::vector<BYTE>& bytes)
{
    // A non-empty skin file means the image is read from it by name. An integer resource id cannot
    // name an entry there, so that case fails.
    if (pstrSkinFile != nullptr && pstrSkinFile[0] != L'\0') {
        if (IS_INTRESOURCE(pstrBitmap)) return false;
        return CSkinStorageUI::ReadStream(pstrSkinFile, L"pic", pstrBitmap, bytes);
    }
    // Without a skin file, an id made with MAKEINTRESOURCE loads from the module's resources of
    // type pstrType; any other string is read as a whole file.
    if (IS_INTRESOURCE(pstrBitmap))
        return CSkinStorageUI::ReadResource(CWindowManagerUI::GetInstance(), (UINT)(UINT_PTR)pstrBitmap, pstrType,
                                            bytes);
    return CSkinStorageUI::ReadWholeFile(pstrBitmap, bytes);
}

} // namespace

COLORREF CPainterUI::ToColorRef(DWORD dwArgb)
{
    // The alpha byte is dropped and the colour channels are moved into COLORREF order. Example:
    // 0x80FF8000 becomes RGB(255, 128, 0).
    return RGB((dwArgb >> 16) & 0xFF, (dwArgb >> 8) & 0xFF, dwArgb & 0xFF);
}

TImageRecUI* CPainterUI::LoadImageData(LPCWSTR pstrBitmap, LPCWSTR pstrSkinFile, LPCWSTR pstrType, DWORD dwMask)
{
    if (pstrBitmap == nullptr) return nullptr;
    std::vector<BYTE> bytes;
    // A failed read and an empty result both give null, so Decode never receives zero bytes.
    if (!ReadImageBytes(pstrBitmap, pstrSkinFile, pstrType, bytes) || bytes.empty()) return nullptr;
    return CImageDecoderUI::Decode(bytes.data(), (DWORD)bytes.size(), dwMask);
}

void CPainterUI::FreeImageData(TImageRecUI* pImage)
{
    if (pImage == nullptr) return;
    if (pImage->hBitmap != nullptr) DeleteObject(pImage->hBitmap);
    // The scaled copies cached on the image are deleted together with it.
    delete pImage->pScaled;
    delete pImage;
}

void CPainterUI::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                           const RECT& rcCorners, bool bAlphaChannel, BYTE uFade, bool bHole)
{
    if (hDC == nullptr || hBitmap == nullptr) return;
    HDC hMemDC = CPaintCacheUI::ForThisThread().MemoryDC();
    // Without the shared memory DC nothing is drawn.
    if (hMemDC == nullptr) return;
    HBITMAP hOldBitmap = (HBITMAP)SelectObject(hMemDC, hBitmap);
    SetStretchBltMode(hDC, HALFTONE);

    const bool bSameSize = rc.right - rc.left == rcBmpPart.right - rcBmpPart.left &&
        rc.bottom - rc.top == rcBmpPart.bottom - rcBmpPart.top;
    const bool bNoCorners = rcCorners.left == 0 && rcCorners.top == 0 && rcCorners.right == 0 && rcCorners.bottom == 0;
    RECT rcTemp;
    // Fast path: an opaque, unfaded image drawn at its source size without corners is one BitBlt
    // of just the overlap with rcPaint. The source offset follows the clipped destination: rc.left
    // 10, rcPaint.left 30 and rcBmpPart.left 0 read from source x 20.
    if (!bAlphaChannel && uFade == 255 && bSameSize && bNoCorners) {
        if (IntersectRect(&rcTemp, &rcPaint, &rc))
            BitBlt(hDC, rcTemp.left, rcTemp.top, rcTemp.right - rcTemp.left, rcTemp.bottom - rcTemp.top, hMemDC,
                   rcBmpPart.left + rcTemp.left - rc.left, rcBmpPart.top + rcTemp.top - rc.top, SRCCOPY);
    } else {
        TImagePartUI parts[CNinePartsUI::MAX_PARTS];
        // Otherwise the image is split into parts from rcCorners and bHole, and each visible part
        // is drawn on its own.
        int nParts = CNinePartsUI::Build(rc, rcBmpPart, rcCorners, bHole, parts);
        // uFade is the constant alpha, and AC_SRC_ALPHA adds the bitmap's own per-pixel alpha,
        // which assumes premultiplied pixels.
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA };
        for (int i = 0; i < nParts; i++) {
            const TImagePartUI& part = parts[i];
            if (!ShouldDrawPart(part, rcPaint)) continue;
            const RECT& d = part.rcDest;
            // Any alpha or fade needs AlphaBlend; only fully opaque parts use StretchBlt with the
            // HALFTONE mode set above.
            if (bAlphaChannel || uFade < 255)
                CMsimgUI::AlphaBlend(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, hMemDC, part.nSrcX,
                                     part.nSrcY, part.nSrcWidth, part.nSrcHeight, blend);
            else
                StretchBlt(hDC, d.left, d.top, d.right - d.left, d.bottom - d.top, hMemDC, part.nSrcX, part.nSrcY,
                           part.nSrcWidth, part.nSrcHeight, SRCCOPY);
        }
    }
    // The previous bitmap is selected back, so the shared DC does not keep this one selected.
    SelectObject(hMemDC, hOldBitmap);
}

// A stretched image is drawn from its copy at the drawn size, made on first use, so the
// scaling is paid once per size and not on every paint. The copy holds what the same
// stretch gives over nothing (premultiplied), so drawing it is one copy or one blend of
// just the part being painted. False when the image is drawn directly instead.
bool CPainterUI::DrawScaledCopy(HDC hDC, TImageRecUI* pImage, const RECT& rc, const RECT& rcPaint,
                                const RECT& rcBmpPart, const RECT& rcCorners, BYTE uFade, bool bHole,
                                HBITMAP hTopDownTarget)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx == rcBmpPart.right - rcBmpPart.left && cy == rcBmpPart.bottom - rcBmpPart.top)
        return false; // nothing is stretched
    // A blend is needed when the image has alpha or the fade is below 255.
    const bool bBlend = pImage->bAlpha || uFade < 255;
    // An opaque copy would be copied over the hole, which must keep what is below.
    if ((bHole && !bBlend) || !CScaledImageCacheUI::IsKeepable(cx, cy)) return false;
    // The cache is created on first use and freed by FreeImageData.
    if (pImage->pScaled == nullptr) pImage->pScaled = new CScaledImageCacheUI;
    // A copy is keyed by source part, corners, target size and two flag bits: 1 for blended and 2
    // for a hole. A translucent image with a hole drawn at 200x40 gets flags 3.
    const CScaledImageCacheUI::TKeyUI key = { rcBmpPart, rcCorners, cx, cy, (bBlend ? 1u : 0u) | (bHole ? 2u : 0u) };
    HBITMAP hCopy = pImage->pScaled->Find(key);
    // With no copy yet, an opaque enlargement without corners or hole may be written straight into
    // the top-down target. When that succeeds, no copy is made.
    if (hCopy == nullptr && !bBlend && !bHole && UIShared::CDirectEnlargeUI::HasNoCorners(rcCorners) &&
        UIShared::CDirectEnlargeUI::DrawWithoutCopy(hDC, hTopDownTarget, *pImage->pScaled, key, rc, rcPaint,
                                                    { pImage->hBitmap, rcBmpPart }))
        return true;
    if (hCopy == nullptr) {
        // Resample is tried first and a GDI stretch second. If both fail, the caller draws the
        // image directly.
        hCopy = CScaledCopyUI::Resample(*pImage, cx, cy, rcBmpPart, rcCorners, bHole);
        if (hCopy == nullptr) hCopy = CScaledCopyUI::Stretch(hDC, *pImage, cx, cy, rcBmpPart, rcCorners, bBlend, bHole);
        if (hCopy == nullptr) return false;
        // The copy is stored under the key, so later paints at this size reuse it.
        pImage->pScaled->Add(key, hCopy);
    }
    RECT rcPart;
    // When rc lies outside the paint rectangle, the copy is still made but nothing is drawn, and
    // the call counts as done.
    if (!IntersectRect(&rcPart, &rc, &rcPaint)) return true;
    HDC hMemDC = CPaintCacheUI::ForThisThread().MemoryDC();
    // Returning false sends the caller to DrawImage, which also draws nothing without this DC.
    if (hMemDC == nullptr) return false;
    HGDIOBJ hOld = SelectObject(hMemDC, hCopy);
    const int x = rcPart.left, y = rcPart.top, w = rcPart.right - rcPart.left, h = rcPart.bottom - rcPart.top;
    if (bBlend) {
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA };
        // The copy has exactly rc's size, so the source offset is the part's offset within rc.
        // With rc at (100, 50) and the part at (120, 60), the copy is read from (20, 10).
        CMsimgUI::AlphaBlend(hDC, x, y, w, h, hMemDC, x - rc.left, y - rc.top, w, h, blend);
    } else {
        BitBlt(hDC, x, y, w, h, hMemDC, x - rc.left, y - rc.top, SRCCOPY);
    }
    SelectObject(hMemDC, hOld);
    return true;
}

bool CPainterUI::DrawImageDesc(HDC hDC, CWindowManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                               LPCWSTR pStrImage, LPCWSTR pStrModify)
{
    if (pManager == nullptr || pStrImage == nullptr) return false;
    // sFile starts as the whole string; pStrImage is parsed first and pStrModify second, over the
    // same description.
    CImageDescUI desc(rcItem);
    desc.sFile = pStrImage;
    desc.Parse(pStrImage);
    desc.Parse(pStrModify);
    TImageRecUI* pImage = pManager->GetImageEx(
        desc.sFile.GetData(), desc.sResType.IsEmpty() ? nullptr : desc.sResType.GetData(), desc.dwMask);
    if (pImage == nullptr) return false;
    RECT rcSource = desc.rcSource;
    // An all-zero source rectangle means the whole image.
    if (rcSource.left == 0 && rcSource.top == 0 && rcSource.right == 0 && rcSource.bottom == 0)
        rcSource = RECT{ 0, 0, pImage->nWidth, pImage->nHeight };
    RECT rcTemp;
    // The image is drawn only when its destination overlaps both the item and the paint rectangle,
    // and DrawImage runs only when DrawScaledCopy declines. True means the image loaded, whether
    // or not anything was drawn.
    if (IntersectRect(&rcTemp, &desc.rcDest, &rcItem) && IntersectRect(&rcTemp, &desc.rcDest, &rcPaint) &&
        !DrawScaledCopy(hDC, pImage, desc.rcDest, rcPaint, rcSource, desc.rcCorner, desc.uFade, desc.bHole,
                        pManager->GetOffscreenBitmap()))
        DrawImage(hDC, pImage->hBitmap, desc.rcDest, rcPaint, rcSource, desc.rcCorner, pImage->bAlpha, desc.uFade,
                  desc.bHole);
    return true;
}

void CPainterUI::DrawColor(HDC hDC, const RECT& rc, DWORD dwColor, HBITMAP hTopDown)
{
    const DWORD dwAlpha = dwColor >> 24;
    // Fully transparent colours and empty rectangles draw nothing.
    if (dwAlpha == 0 || IsRectEmpty(&rc)) return;
    if (dwAlpha == 255) {
        SetBkColor(hDC, ToColorRef(dwColor));
        // ExtTextOut with ETO_OPAQUE and no text fills rc with the background colour.
        ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        return;
    }
    // The blend expects premultiplied pixels, as every loaded image is.
    DWORD dwPremultiplied = (dwAlpha << 24) | ((((dwColor >> 16) & 0xFF) * dwAlpha / 255) << 16) |
        ((((dwColor >> 8) & 0xFF) * dwAlpha / 255) << 8) | ((dwColor & 0xFF) * dwAlpha / 255);
    // The fill is first blended straight into hTopDown's pixels. Otherwise a 1x1 premultiplied
    // pixel is stretched over rc. Example: 0x80FF0000 premultiplies to 0x80800000.
    if (UIShared::CTranslucentFillUI::Fill(hDC, hTopDown, rc, dwPremultiplied)) return;
    HDC hPixelDC = CPaintCacheUI::ForThisThread().PixelDC(dwPremultiplied);
    if (hPixelDC == nullptr) return;
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    CMsimgUI::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hPixelDC, 0, 0, 1, 1, blend);
}

void CPainterUI::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps)
{
    // GradientFill is tried first, with solid bands as the fallback.
    if (!UIShared::CGradientUI::Fill(hDC, rc, dwFirst, dwSecond, bVertical))
        DrawGradientBands(hDC, rc, dwFirst, dwSecond, bVertical, nSteps);
}

// Without GradientFill: solid brush bands, empty ones skipped.
void CPainterUI::DrawGradientBands(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps)
{
    // The band count comes from nSteps, and band i of n gets the colour BandColor computes between
    // the two ends.
    const int n = UIShared::CGradientUI::BandCount(nSteps);
    for (int i = 0; i < n; i++) {
        RECT rcBand = UIShared::CGradientUI::Band(rc, bVertical, i, n);
        if (IsRectEmpty(&rcBand)) continue;
        HBRUSH hBrush = CreateSolidBrush(ToColorRef(UIShared::CGradientUI::BandColor(dwFirst, dwSecond, i, n)));
        FillRect(hDC, &rcBand, hBrush);
        DeleteObject(hBrush);
    }
}

void CPainterUI::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor)
{
    UIShared::CPenDrawingUI::Line(hDC, rc, nSize, ToColorRef(dwPenColor));
}

void CPainterUI::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor)
{
    UIShared::CPenDrawingUI::Frame(hDC, rc, nSize, ToColorRef(dwPenColor));
}

void CPainterUI::DrawPlainText(HDC hDC, CWindowManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                               int iFont, UINT uStyle)
{
    if (pstrText == nullptr) return;
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, ToColorRef(dwTextColor));
    // Without a manager the stock GUI font is used; otherwise the manager's font iFont is used.
    HFONT hFont = pManager != nullptr ? pManager->GetFont(iFont) : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    HFONT hOldFont = (HFONT)SelectObject(hDC, hFont);
    DrawTextW(hDC, pstrText, -1, &rc, uStyle);
    // The previous font is restored; the background mode and text colour stay changed on the DC.
    SelectObject(hDC, hOldFont);
}

void CPainterUI::DrawMarkupText(HDC hDC, CWindowManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                                RECT* prcLinks, CStringUI* sLinks, int& nLinkRects, UINT uStyle)
{
    CMarkupTextUI renderer(hDC, pManager, dwTextColor, prcLinks, sLinks, nLinkRects, uStyle);
    renderer.Draw(rc, pstrText);
}
