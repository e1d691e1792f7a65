/*
 * Times single steps of showing and repainting a window, each between two CBenchSamples::Now
 * readings and closed by GdiFlush so batched GDI work falls inside the interval. The hover timing
 * sends a mouse move, counts the update region's pixels off the clock, then paints. A bare popup
 * whose WM_PAINT only fills the invalid rectangle gives the platform's floor; RunBareFirstShow
 * creates, times, prints and destroys one.
 */
#include "BenchPaintSteps.h"

#include <cstdio>
#include <vector>

#include "BenchDib.h"
#include "BenchSamples.h"

double CBenchPaintSteps::Now()
{
    return CBenchSamples::Now();
}

void CBenchPaintSteps::PumpMessages()
{
    MSG msg;
    // PeekMessage also produces WM_PAINT for any pending update region, so this paints leftovers
    // too and returns once the queue is empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

double CBenchPaintSteps::TimeFullPaint(HWND hWnd)
{
    // Invalidated before the clock starts, so only the paint is timed; FALSE leaves the background
    // unerased.
    InvalidateRect(hWnd, nullptr, FALSE);
    const double start = CBenchSamples::Now();
    UpdateWindow(hWnd);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

double CBenchPaintSteps::TimeShow(HWND hWnd)
{
    const double start = CBenchSamples::Now();
    ShowWindow(hWnd, SW_SHOW);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

void CBenchPaintSteps::ShowFirstTime(HWND hWnd, double* pShown, double* pFirstPaint)
{
    *pShown = TimeShow(hWnd);
    *pFirstPaint = TimeFullPaint(hWnd);
    // Drains what the show and paint queued, so later timings don't pick it up.
    PumpMessages();
}

double CBenchPaintSteps::TimePrintClient(HWND hWnd, HDC hDC)
{
    const double start = CBenchSamples::Now();
    // The time covers only what the window's own WM_PRINTCLIENT handler draws into hDC.
    SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hDC), PRF_CLIENT);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

double CBenchPaintSteps::TimeAlphaBlend(const CBenchDib& source, CBenchDib& target)
{
    // AC_SRC_ALPHA with constant alpha 255 blends by each source pixel's alpha, which must be
    // premultiplied.
    const BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    const double start = CBenchSamples::Now();
    AlphaBlend(target.DC(), 0, 0, target.Width(), target.Height(), source.DC(), 0, 0, source.Width(), source.Height(),
               blend);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

void CBenchPaintSteps::PutPointerOver(HWND hWnd, POINT pt)
{
    // SetCursorPos takes screen coordinates, hence the conversion.
    ClientToScreen(hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
    PumpMessages();
}

void CBenchPaintSteps::MoveMouse(HWND hWnd, POINT pt)
{
    // Sent, not posted, so the handler's invalidation is done by the time this returns.
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

CBenchPaintSteps::THover CBenchPaintSteps::TimeHover(HWND hWnd, POINT ptAway, POINT ptOn)
{
    // The pointer is parked away and everything painted first, so the timed move starts from an
    // empty update region.
    MoveMouse(hWnd, ptAway);
    UpdateWindow(hWnd);
    PumpMessages();
    const double start = CBenchSamples::Now();
    MoveMouse(hWnd, ptOn);
    const double paused = CBenchSamples::Now();
    const long long nPixels = UpdatePixels(hWnd);
    // The pixel count runs between paused and resumed and is subtracted: start 0, paused 1 ms,
    // resumed 1.5 ms, end 4 ms gives 3.5 ms, of which 1 ms is the move.
    const double resumed = CBenchSamples::Now();
    UpdateWindow(hWnd);
    GdiFlush();
    // The region is counted outside the timing.
    return THover{ CBenchSamples::Now() - resumed + paused - start, paused - start, nPixels };
}

long long CBenchPaintSteps::UpdatePixels(HWND hWnd)
{
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    long long nPixels = 0;
    // Only SIMPLEREGION or COMPLEXREGION pass; FALSE leaves the region in place for the
    // UpdateWindow that follows.
    if (GetUpdateRgn(hWnd, hRgn, FALSE) > NULLREGION) {
        // The first call with no buffer returns the size needed; the second fills it.
        const DWORD dwSize = GetRegionData(hRgn, 0, nullptr);
        std::vector<BYTE> data(dwSize);
        RGNDATA* pData = reinterpret_cast<RGNDATA*>(data.data());
        if (dwSize > 0 && GetRegionData(hRgn, dwSize, pData) == dwSize) {
            const RECT* pRects = reinterpret_cast<const RECT*>(pData->Buffer);
            for (DWORD i = 0; i < pData->rdh.nCount; i++)
                nPixels += (long long)(pRects[i].right - pRects[i].left) * (pRects[i].bottom - pRects[i].top);
        }
    }
    DeleteObject(hRgn);
    return nPixels;
}

LRESULT CALLBACK CBenchPaintSteps::BareWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // ExtTextOut with ETO_OPAQUE and no text just fills rcPaint with the background colour.
    if (uMsg != WM_PAINT) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hWnd, &ps);
    SetBkColor(hDC, RGB(0x2B, 0x57, 0x97));
    ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &ps.rcPaint, nullptr, 0, nullptr);
    EndPaint(hWnd, &ps);
    return 0;
}

HWND CBenchPaintSteps::CreateBareWindow(int cx, int cy, double* pShow, double* pFirstPaint)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumoraBenchBareWnd";
    // A repeat call in the same process fails since the class exists; the result is ignored and
    // creation uses the existing class.
    RegisterClassW(&wc);
    HWND hWnd =
        CreateWindowExW(0, wc.lpszClassName, L"bare", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr, wc.hInstance, nullptr);
    // On failure the timing outputs are left unchanged.
    if (hWnd == nullptr) return nullptr;
    *pShow = TimeShow(hWnd);
    *pFirstPaint = TimeFullPaint(hWnd);
    return hWnd;
}

double CBenchPaintSteps::TimeBarePaint(HWND hBare, const RECT& rc)
{
    const double start = CBenchSamples::Now();
    // Unlike TimeFullPaint, the invalidation is inside the timing.
    InvalidateRect(hBare, &rc, FALSE);
    UpdateWindow(hBare);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

void CBenchPaintSteps::PrintFirstShow(const char* pstrLibrary, double shown, double firstPaint, double bareShown,
                                      double bareFirstPaint)
{
    // Seconds are printed as milliseconds.
    printf("first show of the %s library: shown %.3f ms, first paint %.3f ms; bare window shown %.3f ms, first paint "
           "%.3f ms\n",
           pstrLibrary, shown * 1000.0, firstPaint * 1000.0, bareShown * 1000.0, bareFirstPaint * 1000.0);
}

int CBenchPaintSteps::RunBareFirstShow(const char* pstrLibrary, int cx, int cy)
{
    double shown = 0.0, firstPaint = 0.0;
    HWND hBare = CreateBareWindow(cx, cy, &shown, &firstPaint);
    if (hBare == nullptr) {
        printf("the bare window could not be created (error %lu)\n", GetLastError());
        return 1;
    }
    PumpMessages();
    printf("first show of a bare window in the %s library's benchmark: shown %.3f ms, first paint %.3f ms\n",
           pstrLibrary, shown * 1000.0, firstPaint * 1000.0);
    DestroyWindow(hBare);
    PumpMessages();
    return 0;
}
