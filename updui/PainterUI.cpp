#include "PainterUI.h"

#include <math.h>

#include <vector>

#include "ImageDecoderUI.h"
#include "ImageDescUI.h"
#include "NineGridUI.h"
#include "MarkupTextUI.h"
#include "MsimgUI.h"
#include "PaintCacheUI.h"
#include "ScaledCopyUI.h"
#include "ScaledImageCacheUI.h"
#include "uishared/DirectEnlargeUI.h"
#include "SkinSourceUI.h"
#include "WindowManagerUI.h"
#include "uishared/DrawnCopyUI.h"
#include "uishared/GradientUI.h"
#include "uishared/PenDrawingUI.h"
#include "uishared/TranslucentFillUI.h"

namespace UpdUI {

namespace {

RECT MakeRect(int l, int t, int r, int b)
{
    RECT rc = { l, t, r, b };
    return rc;
}

int RectWidth(const RECT& rc)
{
    return rc.right - rc.left;
}

int RectHeight(const RECT& rc)
{
    return rc.bottom - rc.top;
}

// Draws one grid cell from hMemDC, which holds the image. With bBlend it does a per-pixel alpha
// blend scaled by uFade. Otherwise it does a plain copy when the sizes match, or a stretch using
// the HALFTONE mode DrawImage set on hDC. Cells with an empty destination or source are skipped.
void DrawCell(HDC hDC, HDC hMemDC, const TGridCellUI& cell, bool bBlend, BYTE uFade)
{
    const RECT& d = cell.rcDest;
    const RECT& s = cell.rcSource;
    if (RectWidth(d) <= 0 || RectHeight(d) <= 0 || RectWidth(s) <= 0 || RectHeight(s) <= 0) return;
    if (bBlend) {
        // SourceConstantAlpha multiplies the premultiplied per-pixel alpha, so uFade 128 draws the
        // cell at about half strength.
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA };
        CMsimgUI::AlphaBlend(hDC, d.left, d.top, RectWidth(d), RectHeight(d), hMemDC, s.left, s.top, RectWidth(s),
                             RectHeight(s), blend);
    } else if (RectWidth(d) == RectWidth(s) && RectHeight(d) == RectHeight(s)) {
        BitBlt(hDC, d.left, d.top, RectWidth(d), RectHeight(d), hMemDC, s.left, s.top, SRCCOPY);
    } else {
        StretchBlt(hDC, d.left, d.top, RectWidth(d), RectHeight(d), hMemDC, s.left, s.top, RectWidth(s), RectHeight(s),
                   SRCCOPY);
    }
}

// IntersectRect returns FALSE for an empty intersection, so a rectangle of zero width or height
// never meets anything.
bool Meets(const RECT& rc, const RECT& rcPaint)
{
    RECT rcTemp;
    return IntersectRect(&rcTemp, &rc, &rcPaint) != FALSE;
}

// Draws the image named so far whenever a description names another one.
class CImageDescPainterUI : public CImageDescUI::IDrawSink
{
public:
    CImageDescPainterUI(HDC hDC, CWindowManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint)
        : m_hDC(hDC), m_pManager(pManager), m_rcItem(rcItem), m_rcPaint(rcPaint)
    { }

    // Called by CImageDescUI::Read whenever a description names another image, and once more by
    // DrawImageDesc for the last one. Every field of desc is forwarded to DrawNamedImage, with a
    // null type when sResType is empty.
    void DrawPending(const CImageDescUI& desc) override
    {
        CPainterUI::DrawNamedImage(m_hDC, m_pManager, m_rcItem, m_rcPaint, desc.sName.GetData(),
                                   desc.sResType.IsEmpty() ? nullptr : desc.sResType.GetData(), desc.rcDest,
                                   desc.rcSource, desc.rcCorner, desc.dwMask, desc.uFade, desc.bHole, desc.bTiledX,
                                   desc.bTiledY);
    }

private:
    HDC m_hDC;
    CWindowManagerUI* m_pManager;
    RECT m_rcItem;
    RECT m_rcPaint;
};

// Piecewise-linear channel of the HSL-to-RGB conversion. t is wrapped into 0..1, rises from p to q
// over the first sixth, stays at q until one half, and falls back to p by two thirds. For example,
// p 0, q 1, t 1/12 gives 0.5.
float HueToChannel(float p, float q, float t)
{
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

// Rounds half up, then clamps to 0..255. For example, 0.5 gives 127.5 + 0.5 = 128, and a small
// negative value truncates toward zero and clamps to 0.
DWORD ClampChannel(float f)
{
    int n = (int)(f * 255.0f + 0.5f);
    return (DWORD)(n < 0 ? 0 : (n > 255 ? 255 : n));
}

} // namespace

// Drops the alpha byte and reorders the rest into COLORREF's byte order, so 0x80112233 becomes
// RGB(0x11, 0x22, 0x33).
COLORREF CPainterUI::ToColorRef(DWORD dwArgb)
{
    return RGB((dwArgb >> 16) & 0xFF, (dwArgb >> 8) & 0xFF, dwArgb & 0xFF);
}

TImageRecUI* CPainterUI::LoadImageData(LPCWSTR pstrName, LPCWSTR pstrType, DWORD dwMask)
{
    std::vector<BYTE> bytes;
    // An empty read counts as failure, so the decoder is never handed zero bytes. The caller owns
    // the returned record and releases it with FreeImage.
    if (!CSkinSourceUI::ReadImage(pstrName, pstrType, bytes) || bytes.empty()) return nullptr;
    return CImageDecoderUI::Decode(bytes.data(), (DWORD)bytes.size(), dwMask);
}

// Releases the bitmap, the cache of scaled copies (deleting a null pointer does nothing) and the
// record itself; null is accepted.
void CPainterUI::FreeImage(TImageRecUI* pImage)
{
    if (pImage == nullptr) return;
    if (pImage->hBitmap != nullptr) DeleteObject(pImage->hBitmap);
    delete pImage->pScaled;
    delete pImage;
}

// Draws rcBmpPart of hBitmap into rc, clipped to rcPaint, either as one direct copy or as
// nine-grid cells laid out by CNineGridUI. A non-zero rcCorners keeps the corners unscaled, bHole
// leaves the centre undrawn, and bTiledX or bTiledY repeat the centre instead of stretching it.
void CPainterUI::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                           const RECT& rcCorners, bool bAlphaChannel, BYTE uFade, bool bHole, bool bTiledX,
                           bool bTiledY)
{
    if (hDC == nullptr || hBitmap == nullptr) return;
    HDC hMemDC = CPaintCacheUI::ForThisThread().MemoryDC();
    if (hMemDC == nullptr) return;
    HBITMAP hOldBitmap = (HBITMAP)SelectObject(hMemDC, hBitmap);
    // HALFTONE gives averaged stretches in DrawCell, and GDI expects the brush origin to be reset
    // after selecting that mode.
    SetStretchBltMode(hDC, HALFTONE);
    SetBrushOrgEx(hDC, 0, 0, nullptr);

    // Any per-pixel alpha, or a fade below 255, sends every cell through AlphaBlend rather than a
    // copy.
    const bool bBlend = bAlphaChannel || uFade < 255;
    const bool bNoCorners = rcCorners.left == 0 && rcCorners.top == 0 && rcCorners.right == 0 && rcCorners.bottom == 0;
    RECT rcTemp;
    // For example, a 100x20 rc with a 100x20 part and no corners is a single BitBlt of the overlap
    // with rcPaint. The source offset shifts by how far that overlap lies inside rc.
    if (!bBlend && bNoCorners && !bTiledX && !bTiledY && RectWidth(rc) == RectWidth(rcBmpPart) &&
        RectHeight(rc) == RectHeight(rcBmpPart)) {
        // Nothing to scale or blend: copy just the part being painted.
        if (IntersectRect(&rcTemp, &rcPaint, &rc))
            BitBlt(hDC, rcTemp.left, rcTemp.top, RectWidth(rcTemp), RectHeight(rcTemp), hMemDC,
                   rcBmpPart.left + rcTemp.left - rc.left, rcBmpPart.top + rcTemp.top - rc.top, SRCCOPY);
    } else {
        // Centre tiles are added only when there is no hole and the centre meets rcPaint. Border
        // cells are always added, and each cell is then filtered against rcPaint before drawing.
        std::vector<TGridCellUI> cells;
        const RECT rcDestCentre = CNineGridUI::DestCentre(rc, rcCorners);
        if (!bHole && Meets(rcDestCentre, rcPaint))
            CNineGridUI::AddCentreTiles(rcDestCentre, CNineGridUI::SourceCentre(rcBmpPart, rcCorners), bTiledX, bTiledY,
                                        cells);
        CNineGridUI::AddBorderCells(rc, rcBmpPart, rcCorners, cells);
        for (const TGridCellUI& cell : cells) {
            if (Meets(cell.rcDest, rcPaint)) DrawCell(hDC, hMemDC, cell, bBlend, uFade);
        }
    }
    // Puts back what the shared memory DC held, so hBitmap is not left selected into it.
    SelectObject(hMemDC, hOldBitmap);
}

// A stretched or tiled image is drawn from its copy at the drawn size, made on first
// use, so the scaling is paid once per size and not on every paint. The copy holds what
// the same drawing gives over nothing (premultiplied), so drawing it is one copy or one
// blend of just the part being painted. False when the image is drawn directly instead.
bool CPainterUI::DrawScaledCopy(HDC hDC, TImageRecUI* pImage, const RECT& rc, const RECT& rcPaint,
                                const RECT& rcBmpPart, const RECT& rcCorners, BYTE uFade, bool bHole, bool bTiledX,
                                bool bTiledY, HBITMAP hTopDownTarget)
{
    const int cx = RectWidth(rc), cy = RectHeight(rc);
    if (cx == RectWidth(rcBmpPart) && cy == RectHeight(rcBmpPart)) return false; // nothing is stretched or tiled
    const bool bBlend = pImage->bAlpha || uFade < 255;
    // An opaque copy would be copied over the hole, which must keep what is below; the
    // fallback blend does not keep a copy's alpha exact.
    if ((bHole && !bBlend) || (bBlend && !CMsimgUI::HasAlphaBlend()) || !CScaledImageCacheUI::IsKeepable(cx, cy))
        return false;
    // Made lazily and owned by the image record; FreeImage deletes it.
    if (pImage->pScaled == nullptr) pImage->pScaled = new CScaledImageCacheUI;
    // Each option is one bit, so copies made with different options never share a key; for
    // example, blended and tiled across gives 1 | 4 = 5. uFade is not part of the key, because the
    // copy is made at full strength and the fade is applied when it is blended in below.
    const UINT uFlags = (bBlend ? 1u : 0u) | (bHole ? 2u : 0u) | (bTiledX ? 4u : 0u) | (bTiledY ? 8u : 0u);
    const CScaledImageCacheUI::TKeyUI key = { rcBmpPart, rcCorners, cx, cy, uFlags };
    HBITMAP hCopy = pImage->pScaled->Find(key);
    // An opaque, uncornered, untiled image with no cached copy is first offered to
    // CDirectEnlargeUI, which may write the enlargement straight into the top-down back buffer.
    // When it reports success, nothing else is drawn.
    if (hCopy == nullptr && !bBlend && !bHole && !bTiledX && !bTiledY &&
        UIShared::CDirectEnlargeUI::HasNoCorners(rcCorners) &&
        UIShared::CDirectEnlargeUI::DrawWithoutCopy(hDC, hTopDownTarget, *pImage->pScaled, key, rc, rcPaint,
                                                    { pImage->hBitmap, rcBmpPart }))
        return true;
    if (hCopy == nullptr) {
        hCopy = MakeScaledCopy(hDC, pImage, cx, cy, rcBmpPart, rcCorners, bBlend, bHole, bTiledX, bTiledY);
        // If the copy cannot be made, returning false lets the caller draw the image directly.
        if (hCopy == nullptr) return false;
        pImage->pScaled->Add(key, hCopy);
    }
    RECT rcPart;
    // A copy that misses rcPaint still counts as drawn, so the caller does not draw it again.
    if (!IntersectRect(&rcPart, &rc, &rcPaint)) return true;
    HDC hMemDC = CPaintCacheUI::ForThisThread().MemoryDC();
    if (hMemDC == nullptr) return false;
    HGDIOBJ hOld = SelectObject(hMemDC, hCopy);
    // Source coordinates are relative to the copy: with rc.left 50 and rcPart.left 70, drawing
    // starts at column 20 of the copy.
    const int x = rcPart.left, y = rcPart.top, w = RectWidth(rcPart), h = RectHeight(rcPart);
    if (bBlend) {
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA };
        CMsimgUI::AlphaBlend(hDC, x, y, w, h, hMemDC, x - rc.left, y - rc.top, w, h, blend);
    } else {
        BitBlt(hDC, x, y, w, h, hMemDC, x - rc.left, y - rc.top, SRCCOPY);
    }
    SelectObject(hMemDC, hOld);
    return true;
}

HBITMAP CPainterUI::MakeScaledCopy(HDC hDC, const TImageRecUI* pImage, int cx, int cy, const RECT& rcBmpPart,
                                   const RECT& rcCorners, bool bBlend, bool bHole, bool bTiledX, bool bTiledY)
{
    // A blended copy is GDI's AlphaBlend stretch, which takes the nearest pixel rather
    // than averaging: only the HALFTONE stretch of opaque pictures is the resampler's.
    HBITMAP hCopy =
        bBlend ? nullptr : CScaledCopyUI::Resample(*pImage, cx, cy, rcBmpPart, rcCorners, bHole, bTiledX, bTiledY);
    // The resampler is never asked for blended copies; when it gives no copy, the GDI stretch
    // below is used instead.
    if (hCopy != nullptr) return hCopy;
    return StretchCopy(hDC, pImage, cx, cy, rcBmpPart, rcCorners, bBlend, bHole, bTiledX, bTiledY);
}

// The copy is drawn by DrawImage itself into a transparent surface, so it has exactly
// the pixels a direct drawing would have had: a blend over nothing leaves the source as
// it is.
HBITMAP CPainterUI::StretchCopy(HDC hDC, const TImageRecUI* pImage, int cx, int cy, const RECT& rcBmpPart,
                                const RECT& rcCorners, bool bBlend, bool bHole, bool bTiledX, bool bTiledY)
{
    return UIShared::CDrawnCopyUI::Make(hDC, cx, cy, [&](HDC hCopyDC, const RECT& rcCopy) {
        // rcCopy serves as both target and paint rectangle so that every cell is drawn, and the
        // fade is fixed at 255 because DrawScaledCopy applies uFade later.
        DrawImage(hCopyDC, pImage->hBitmap, rcCopy, rcCopy, rcBmpPart, rcCorners, bBlend, 255, bHole, bTiledX, bTiledY);
    });
}

// Reads pStrImage and then pStrModify into one CImageDescUI seeded with rcItem. Each image named
// along the way is drawn when the next one is named, and whatever is still pending after both
// strings is drawn at the end. Returns false only for a null manager or DC; a null pStrImage draws
// nothing and returns true.
bool CPainterUI::DrawImageDesc(HDC hDC, CWindowManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                               LPCWSTR pStrImage, LPCWSTR pStrModify)
{
    if (pManager == nullptr || hDC == nullptr) return false;
    if (pStrImage == nullptr) return true;
    CImageDescUI desc(rcItem, pStrImage);
    CImageDescPainterUI painter(hDC, pManager, rcItem, rcPaint);
    desc.Read(pStrImage, painter);
    desc.Read(pStrModify, painter);
    painter.DrawPending(desc);
    return true;
}

// Returns false only for a null manager or DC. An empty name, or an image GetImageEx cannot
// supply, returns true with nothing drawn.
bool CPainterUI::DrawNamedImage(HDC hDC, CWindowManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCWSTR pStrName, LPCWSTR pStrType, const RECT& rcDest, const RECT& rcSource,
                                const RECT& rcCorners, DWORD dwMask, BYTE uFade, bool bHole, bool bTiledX, bool bTiledY)
{
    if (pManager == nullptr || hDC == nullptr) return false;
    if (pStrName == nullptr || pStrName[0] == L'\0') return true;
    TImageRecUI* pImage = pManager->GetImageEx(pStrName, pStrType, dwMask);
    if (pImage == nullptr) return true;
    RECT rcBmpPart = rcSource;
    // An all-zero rcSource means the whole image. Right and bottom are clipped to the image, so
    // 0,0,200,50 on a 120x40 image becomes 0,0,120,40.
    if (rcBmpPart.left == 0 && rcBmpPart.top == 0 && rcBmpPart.right == 0 && rcBmpPart.bottom == 0)
        rcBmpPart = MakeRect(0, 0, pImage->nWidth, pImage->nHeight);
    if (rcBmpPart.right > pImage->nWidth) rcBmpPart.right = pImage->nWidth;
    if (rcBmpPart.bottom > pImage->nHeight) rcBmpPart.bottom = pImage->nHeight;
    // Draws only when rcDest meets both the item and the paint area. The manager's off-screen
    // bitmap is passed as the top-down target for the scaled-copy path.
    if (Meets(rcDest, rcItem) && Meets(rcDest, rcPaint) &&
        !DrawScaledCopy(hDC, pImage, rcDest, rcPaint, rcBmpPart, rcCorners, uFade, bHole, bTiledX, bTiledY,
                        pManager->GetOffscreenBitmap()))
        DrawImage(hDC, pImage->hBitmap, rcDest, rcPaint, rcBmpPart, rcCorners, pImage->bAlpha, uFade, bHole, bTiledX,
                  bTiledY);
    return true;
}

// Fully transparent colours and empty rectangles draw nothing.
void CPainterUI::DrawColor(HDC hDC, const RECT& rc, DWORD dwColor, HBITMAP hTopDown)
{
    const DWORD dwAlpha = dwColor >> 24;
    if (dwAlpha == 0 || IsRectEmpty(&rc)) return;
    // An opaque colour is filled by ExtTextOutW with ETO_OPAQUE, using a background colour set for
    // the call and restored afterwards.
    if (dwAlpha == 255) {
        COLORREF clrOld = SetBkColor(hDC, ToColorRef(dwColor));
        ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        SetBkColor(hDC, clrOld);
        return;
    }
    // Images are premultiplied, and the blend expects the one pixel to be so as well.
    DWORD dwPixel = (dwAlpha << 24) | ((((dwColor >> 16) & 0xFF) * dwAlpha / 255) << 16) |
        ((((dwColor >> 8) & 0xFF) * dwAlpha / 255) << 8) | ((dwColor & 0xFF) * dwAlpha / 255);
    if (UIShared::CTranslucentFillUI::Fill(hDC, hTopDown, rc, dwPixel)) return;
    // When the direct fill declines, one premultiplied pixel from the cache is stretched over rc
    // by AlphaBlend.
    HDC hPixelDC = CPaintCacheUI::ForThisThread().PixelDC(dwPixel);
    if (hPixelDC == nullptr) return;
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    CMsimgUI::AlphaBlend(hDC, rc.left, rc.top, RectWidth(rc), RectHeight(rc), hPixelDC, 0, 0, 1, 1, blend);
}

void CPainterUI::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps)
{
    // The gradient's alpha is the average of the two ends: 0xFF and 0x80 give (255 + 128) / 2 =
    // 191. Both ends' colours are used with this one alpha.
    const DWORD dwAlpha = ((dwFirst >> 24) + (dwSecond >> 24)) / 2;
    if (dwAlpha == 0 || RectWidth(rc) <= 0 || RectHeight(rc) <= 0) return;
    HDC hTarget = hDC;
    RECT rcTarget = rc;
    HDC hOffDC = nullptr;
    HBITMAP hOffBitmap = nullptr, hOldBitmap = nullptr;
    if (dwAlpha < 255) {
        // A translucent gradient is drawn opaque off-screen, then blended as a whole.
        DWORD* pBits = nullptr;
        hOffDC = CreateCompatibleDC(hDC);
        hOffBitmap = CImageDecoderUI::CreateTopDownDib(hDC, RectWidth(rc), RectHeight(rc), &pBits);
        if (hOffDC == nullptr || hOffBitmap == nullptr) {
            if (hOffDC != nullptr) DeleteDC(hOffDC);
            if (hOffBitmap != nullptr) DeleteObject(hOffBitmap);
            return;
        }
        hOldBitmap = (HBITMAP)SelectObject(hOffDC, hOffBitmap);
        hTarget = hOffDC;
        // The off-screen drawing starts at 0,0 because the bitmap is exactly rc's size.
        rcTarget = MakeRect(0, 0, RectWidth(rc), RectHeight(rc));
    }
    if (!UIShared::CGradientUI::Fill(hTarget, rcTarget, dwFirst, dwSecond, bVertical)) {
        // The bands go on the same target as the rest: the off-screen bitmap when translucent.
        const int n = UIShared::CGradientUI::BandCount(nSteps);
        for (int i = 0; i < n; i++)
            DrawColor(hTarget, UIShared::CGradientUI::Band(rcTarget, bVertical, i, n),
                      0xFF000000 | UIShared::CGradientUI::BandColor(dwFirst, dwSecond, i, n));
    }
    if (hOffDC != nullptr) {
        // Constant alpha only, with no AC_SRC_ALPHA, because the off-screen pixels were drawn
        // opaque.
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, (BYTE)dwAlpha, 0 };
        CMsimgUI::AlphaBlend(hDC, rc.left, rc.top, RectWidth(rc), RectHeight(rc), hOffDC, 0, 0, RectWidth(rc),
                             RectHeight(rc), blend);
        // The bitmap is deselected before it is deleted, and the DC is deleted last.
        SelectObject(hOffDC, hOldBitmap);
        DeleteObject(hOffBitmap);
        DeleteDC(hOffDC);
    }
}

void CPainterUI::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor)
{
    // The pen colour's alpha byte is dropped by ToColorRef, here and in DrawRect.
    UIShared::CPenDrawingUI::Line(hDC, rc, nSize, ToColorRef(dwPenColor));
}

void CPainterUI::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor)
{
    UIShared::CPenDrawingUI::Frame(hDC, rc, nSize, ToColorRef(dwPenColor));
}

void CPainterUI::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height, DWORD dwPenColor)
{
    // PS_INSIDEFRAME keeps the stroke inside rc. The pen comes from the per-thread cache and is
    // not deleted here.
    HPEN hPen = CPaintCacheUI::ForThisThread().Pen(PS_SOLID | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    if (hPen == nullptr) return;
    HPEN hOldPen = (HPEN)SelectObject(hDC, hPen);
    // The hollow brush leaves the inside unfilled; both the brush and the pen are put back
    // afterwards.
    HBRUSH hOldBrush = (HBRUSH)SelectObject(hDC, GetStockObject(HOLLOW_BRUSH));
    RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
    SelectObject(hDC, hOldBrush);
    SelectObject(hDC, hOldPen);
}

void CPainterUI::DrawPlainText(HDC hDC, CWindowManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                               int iFont, UINT uStyle)
{
    // Nothing is drawn for null text or a null manager.
    if (pstrText == nullptr || pManager == nullptr) return;
    int nOldMode = SetBkMode(hDC, TRANSPARENT);
    COLORREF clrOld = SetTextColor(hDC, ToColorRef(dwTextColor));
    HFONT hOldFont = (HFONT)SelectObject(hDC, pManager->GetFont(iFont));
    // DT_NOPREFIX is always added, so '&' is shown as written. rc is passed through, so
    // DT_CALCRECT in uStyle writes the measured size back.
    DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    SelectObject(hDC, hOldFont);
    SetTextColor(hDC, clrOld);
    SetBkMode(hDC, nOldMode);
}

void CPainterUI::DrawMarkupText(HDC hDC, CWindowManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                                RECT* prcLinks, CStringUI* sLinks, int& nLinkRects, UINT uStyle)
{
    // All layout, drawing and link collection happen in CMarkupTextUI.
    CMarkupTextUI renderer(hDC, pManager, dwTextColor, prcLinks, sLinks, nLinkRects, uStyle);
    renderer.Draw(rc, pstrText);
}

// ---------------------------------------------------------------------------------------
// Colours

void CPainterUI::RgbToHsl(DWORD dwColor, float* H, float* S, float* L)
{
    // Alpha is ignored. H comes out in degrees in 0..360, S and L in 0..1, and greys give H 0 and
    // S 0. For example, pure red gives L 0.5, S 1 and H 0.
    const float r = ((dwColor >> 16) & 0xFF) / 255.0f;
    const float g = ((dwColor >> 8) & 0xFF) / 255.0f;
    const float b = (dwColor & 0xFF) / 255.0f;
    const float fMax = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float fMin = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float fDelta = fMax - fMin;
    *L = (fMax + fMin) / 2.0f;
    if (fDelta <= 0.0f) {
        *H = 0.0f;
        *S = 0.0f;
        return;
    }
    *S = *L < 0.5f ? fDelta / (fMax + fMin) : fDelta / (2.0f - fMax - fMin);
    float h;
    if (fMax == r)
        h = (g - b) / fDelta + (g < b ? 6.0f : 0.0f);
    else if (fMax == g)
        h = (b - r) / fDelta + 2.0f;
    else
        h = (r - g) / fDelta + 4.0f;
    *H = h * 60.0f;
}

void CPainterUI::HslToRgb(DWORD* pColor, float H, float S, float L)
{
    // Only the RGB bytes of *pColor change; its alpha byte is kept. For example, H 120, S 1, L 0.5
    // gives q 1 and p 0, so the result is pure green, 0x00FF00.
    float r = L, g = L, b = L;
    if (S > 0.0f) {
        const float q = L < 0.5f ? L * (1.0f + S) : L + S - L * S;
        const float p = 2.0f * L - q;
        const float h = H / 360.0f;
        r = HueToChannel(p, q, h + 1.0f / 3.0f);
        g = HueToChannel(p, q, h);
        b = HueToChannel(p, q, h - 1.0f / 3.0f);
    }
    *pColor = (*pColor & 0xFF000000) | (ClampChannel(r) << 16) | (ClampChannel(g) << 8) | ClampChannel(b);
}

DWORD CPainterUI::AdjustColor(DWORD dwColor, short H, short S, short L)
{
    // H is a hue shift around 180, and S and L are percentages around 100. For example, H 200, S
    // 50 rotates the hue by 20 degrees and halves the saturation. 180/100/100 returns the colour
    // unchanged.
    if (H == 180 && S == 100 && L == 100) return dwColor;
    float fH = 0.0f, fS = 0.0f, fL = 0.0f;
    RgbToHsl(dwColor, &fH, &fS, &fL);
    fH += (float)(H - 180);
    // An exact 0 becomes 360 here and comes back to 0 on the next line, so the hue ends in 0..360.
    if (fH <= 0.0f) fH += 360.0f;
    if (fH >= 360.0f) fH -= 360.0f;
    fS = fS * S / 100.0f;
    fL = fL * L / 100.0f;
    if (fS > 1.0f) fS = 1.0f;
    if (fL > 1.0f) fL = 1.0f;
    // Starting from dwColor keeps the original alpha byte.
    DWORD dwResult = dwColor;
    HslToRgb(&dwResult, fH, fS, fL);
    return dwResult;
}

DWORD CPainterUI::MixColors(DWORD dwSrc, DWORD dwDest, float fAlpha)
{
    // Mixes blue, green and red linearly with rounding and clamping, and takes the alpha byte from
    // dwDest. For example, source 200, destination 100 and fAlpha 0.25 give 50 + 75 = 125. Factors
    // above 1 are allowed and clamp at 255.
    DWORD dwResult = dwDest & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        float s = (float)((dwSrc >> shift) & 0xFF);
        float d = (float)((dwDest >> shift) & 0xFF);
        float c = s * fAlpha + d * (1.0f - fAlpha);
        int n = (int)(c + 0.5f);
        dwResult |= (DWORD)(n < 0 ? 0 : (n > 255 ? 255 : n)) << shift;
    }
    return dwResult;
}

// Stretches the source into a top-down DIB of the destination size, using nearest-pixel
// COLORONCOLOR. It copies the destination area into a second DIB, mixes the two pixel by pixel,
// and copies the result back. Returns FALSE for empty sizes or when any GDI step fails.
BOOL CPainterUI::AlphaBlendFallback(HDC hDC, int nDestX, int nDestY, int nDestWidth, int nDestHeight, HDC hSrcDC,
                                    int nSrcX, int nSrcY, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    if (nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0) return FALSE;
    HDC hTempDC = CreateCompatibleDC(hDC);
    if (hTempDC == nullptr) return FALSE;
    DWORD* pSrcBits = nullptr;
    DWORD* pDestBits = nullptr;
    HBITMAP hSrcBmp = CImageDecoderUI::CreateTopDownDib(hDC, nDestWidth, nDestHeight, &pSrcBits);
    HBITMAP hDestBmp = CImageDecoderUI::CreateTopDownDib(hDC, nDestWidth, nDestHeight, &pDestBits);
    BOOL bOk = FALSE;
    if (hSrcBmp != nullptr && hDestBmp != nullptr) {
        HBITMAP hOld = (HBITMAP)SelectObject(hTempDC, hSrcBmp);
        SetStretchBltMode(hTempDC, COLORONCOLOR);
        bOk = StretchBlt(hTempDC, 0, 0, nDestWidth, nDestHeight, hSrcDC, nSrcX, nSrcY, nSrcWidth, nSrcHeight, SRCCOPY);
        SelectObject(hTempDC, hDestBmp);
        bOk = bOk && BitBlt(hTempDC, 0, 0, nDestWidth, nDestHeight, hDC, nDestX, nDestY, SRCCOPY);
        if (bOk) {
            // GDI must finish both copies before the loop reads their bits.
            GdiFlush();
            const bool bSourceAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
            for (int i = 0; i < nDestWidth * nDestHeight; i++) {
                DWORD dwSrcAlpha = bSourceAlpha ? (pSrcBits[i] >> 24) : 255;
                // For example, pixel alpha 128 with constant alpha 255 gives a of about 0.502.
                // Without AC_SRC_ALPHA, every pixel uses 255, so only the constant alpha counts.
                float a = (float)dwSrcAlpha * blend.SourceConstantAlpha / 255.0f / 255.0f;
                if (a < 0.0f) a = 0.0f;
                // Premultiplied sources already carry their alpha in the colour channels.
                DWORD dwSource = pSrcBits[i];
                // Un-premultiplies the pixel: a channel of 64 at alpha 128 is scaled by 255 / 128
                // to 127.5, which rounds to 128. Zero-alpha pixels are left as they are.
                if (bSourceAlpha && dwSrcAlpha > 0) dwSource = MixColors(dwSource, 0, 255.0f / (float)dwSrcAlpha);
                // MixColors keeps the destination's alpha byte, so only the colour channels
                // change.
                pDestBits[i] = MixColors(dwSource, pDestBits[i], a);
            }
            bOk = BitBlt(hDC, nDestX, nDestY, nDestWidth, nDestHeight, hTempDC, 0, 0, SRCCOPY);
        }
        SelectObject(hTempDC, hOld);
    }
    if (hSrcBmp != nullptr) DeleteObject(hSrcBmp);
    if (hDestBmp != nullptr) DeleteObject(hDestBmp);
    DeleteDC(hTempDC);
    return bOk;
}

} // namespace UpdUI
