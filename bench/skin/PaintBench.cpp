/*
 * Builds a window from skin markup and times how it paints: its first show and paint, then rounds
 * of full paints, WM_PRINTCLIENT tree paints, AlphaBlends of same-size DIBs, and hover repaints of
 * one button against a bare window's paint of the same rectangle. Run, RunFirstShow and
 * RunFirstSteps each build their own window through CreateWindowOf and leave figures in members.
 * Print and PrintFirstSteps only report those members, so each must follow its run. RunFirstSteps
 * splits the first paint into parts, timing each part ahead of the paint.
 */
#include "PaintBench.h"

#include <windows.h>

#include <cstdio>

#include "BenchDib.h"
#include "BenchPaintSteps.h"
#include "BenchSamples.h"
#include "BenchSkinWnd.h"
#include "ControlUI.h"
#include "SkinMarkupMaker.h"
#include "WindowManagerUI.h"

namespace {

const int kWidth = CSkinMarkupMaker::WINDOW_WIDTH;
const int kHeight = CSkinMarkupMaker::WINDOW_HEIGHT;

POINT CentreOf(CControlUI* pControl)
{
    const RECT& rc = pControl->GetPos();
    // Integer halves of the rectangle, e.g. {10,20,110,60} gives (60,40); odd sums truncate toward
    // zero.
    return POINT{ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

} // namespace

// The markup is widened once here, so every window this object builds reads the same UTF-16 text.
CPaintBench::CPaintBench(const std::wstring& skinFile, const std::string& markup)
    : m_skinFile(skinFile), m_markup(CSkinMarkupMaker::Widen(markup)), m_nControls(0), m_firstPaint(0.0)
{ }

HWND CPaintBench::CreateWindowOf(CBenchSkinWnd& wnd, DWORD dwStyle)
{
    // Every window-making path goes through here, so the manager has this executable's module
    // handle before Create builds the tree.
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    HWND hWnd = wnd.Create(nullptr, L"Lumora skin benchmark", dwStyle, 0, 0, 0, kWidth, kHeight);
    if (hWnd == nullptr) {
        printf("the benchmark window could not be created (error %lu)\n", GetLastError());
        return nullptr;
    }
    // A window can exist while its markup failed to build; it is destroyed so no half-built window
    // outlives the failure.
    if (!wnd.IsBuilt()) {
        printf("the benchmark window could not be built from its markup: %ls\n", wnd.GetBuildError().c_str());
        DestroyWindow(hWnd);
        return nullptr;
    }
    // Kept for Print's header line.
    m_nControls = wnd.CountControls();
    return hWnd;
}

// The first paint is the window's first WM_PAINT as a user's window gets it: the
// layout, image decoding and scaling, fonts and the paint itself.
bool CPaintBench::Run(int nRounds)
{
    CBenchSkinWnd wnd(m_skinFile, m_markup);
    HWND hWnd = CreateWindowOf(wnd, WS_POPUP);
    if (hWnd == nullptr) return false;
    // Comes before every other step so m_shown and m_firstPaint catch this window's first show and
    // paint before the rounds warm anything.
    CBenchPaintSteps::ShowFirstTime(hWnd, &m_shown, &m_firstPaint);
    // Saved at once, while the window still shows what the first paint drew.
    SaveFirstWindow(hWnd);

    // canvas receives the tree paints; source is blended onto target in the AlphaBlend timings.
    CBenchDib canvas(kWidth, kHeight), source(kWidth, kHeight), target(kWidth, kHeight);
    if (!canvas.IsValid() || !source.IsValid() || !target.IsValid()) {
        printf("could not create the %dx%d DIBs\n", kWidth, kHeight);
        DestroyWindow(hWnd);
        return false;
    }
    source.FillTranslucentPattern();
    target.Fill(0xFF808080);
    // Either control may be missing; the hover samples are then skipped and stay empty.
    CControlUI* pButton = wnd.GetManager().FindControl(L"play7");
    // A null bare window only skips the bare-paint samples here, unlike RunFirstShow, which fails
    // without it.
    HWND hBare = CBenchPaintSteps::CreateBareWindow(kWidth, kHeight, &m_bareShown, &m_bareFirstPaint);
    CControlUI* pAway = wnd.GetManager().FindControl(L"statustext");
    // Parks the pointer off the button, so the hover rounds start away from it.
    if (pAway != nullptr) CBenchPaintSteps::PutPointerOver(hWnd, CentreOf(pAway));
    // Each round times the window's paints and the AlphaBlend in turn, so they see the same
    // machine state.
    for (int i = 0; i < nRounds; i++) {
        m_fullPaint.Add(CBenchPaintSteps::TimeFullPaint(hWnd));
        m_alphaBlend.Add(CBenchPaintSteps::TimeAlphaBlend(source, target));
        m_printClient.Add(CBenchPaintSteps::TimePrintClient(hWnd, canvas.DC()));
        if (pButton != nullptr && pAway != nullptr) {
            const CBenchPaintSteps::THover hover =
                CBenchPaintSteps::TimeHover(hWnd, CentreOf(pAway), CentreOf(pButton));
            m_hover.Add(hover.seconds);
            m_hoverMove.Add(hover.moveSeconds);
            // Overwritten each round; Print reports the last round's count.
            m_nHoverPixels = hover.nPixels;
            m_hoverTree.Add(CBenchPaintSteps::TimeTreePaint(wnd.GetRoot(), canvas.DC(), pButton->GetPos()));
            if (hBare != nullptr) m_barePaint.Add(CBenchPaintSteps::TimeBarePaint(hBare, pButton->GetPos()));
        }
        // Handles whatever the round left queued before the next round's timings begin.
        CBenchPaintSteps::PumpMessages();
    }
    if (hBare != nullptr) DestroyWindow(hBare);
    // Holds what the rounds last painted into the canvas, for comparison with
    // skin_bench_first_window.bmp.
    canvas.SaveBmp(L"skin_bench_window.bmp");
    // The per-step profile runs after every window-level timing, on the same tree and canvas, for
    // the same number of rounds.
    m_profile.Run(wnd.GetRoot(), canvas.DC(), nRounds);
    DestroyWindow(hWnd);
    // Lets the destroyed window's messages be handled before returning.
    CBenchPaintSteps::PumpMessages();
    return true;
}

bool CPaintBench::RunFirstShow()
{
    CBenchSkinWnd wnd(m_skinFile, m_markup);
    HWND hWnd = CreateWindowOf(wnd, WS_POPUP);
    if (hWnd == nullptr) return false;
    CBenchPaintSteps::ShowFirstTime(hWnd, &m_shown, &m_firstPaint);
    // Here the bare window is required: without it there is nothing to compare the first show
    // with.
    HWND hBare = CBenchPaintSteps::CreateBareWindow(kWidth, kHeight, &m_bareShown, &m_bareFirstPaint);
    if (hBare == nullptr) {
        printf("the bare window could not be created (error %lu)\n", GetLastError());
        DestroyWindow(hWnd);
        return false;
    }
    CBenchPaintSteps::PrintFirstShow("main", m_shown, m_firstPaint, m_bareShown, m_bareFirstPaint);
    DestroyWindow(hBare);
    DestroyWindow(hWnd);
    CBenchPaintSteps::PumpMessages();
    return true;
}

// The parts of a first paint one by one, each done ahead of the paint, in a process
// that has painted nothing yet (a first paint after them would find them done). The
// window stays hidden until they are done: shown, it would paint its tree ahead.
bool CPaintBench::RunFirstSteps()
{
    CBenchSkinWnd wnd(m_skinFile, m_markup);
    HWND hWnd = CreateWindowOf(wnd, WS_POPUP);
    if (hWnd == nullptr) return false;
    // Done while the window is still hidden, right after creation, so each part is the first of
    // its kind.
    SplitFirstPaint(hWnd, wnd.GetManager());
    // The show and WM_PAINT come after the parts and find their work done; PrintFirstSteps
    // subtracts the five parts to report that remainder.
    m_firstPaint = m_firstLayout + m_firstImages + m_firstFonts + m_firstTexts + m_firstTree +
        CBenchPaintSteps::TimeShow(hWnd) + CBenchPaintSteps::TimeFullPaint(hWnd);
    // After the paint steps, so the fresh DIB's pages are not the ones the steps above already
    // touched.
    TimeFreshMemory();
    DestroyWindow(hWnd);
    CBenchPaintSteps::PumpMessages();
    return true;
}

// What the first paint showed, beside the tree painted later into a DIB
// (skin_bench_window.bmp): the two pictures must be the same.
void CPaintBench::SaveFirstWindow(HWND hWnd)
{
    CBenchDib shown(kWidth, kHeight);
    // Without a DIB the picture is skipped; the run goes on.
    if (!shown.IsValid()) return;
    shown.CopyWindow(hWnd);
    shown.SaveBmp(L"skin_bench_first_window.bmp");
}

void CPaintBench::TimeFreshMemory()
{
    CBenchDib fresh(kWidth, kHeight);
    if (!fresh.IsValid()) return;
    double start = CBenchSamples::Now();
    fresh.Fill(0x808080);
    // GdiFlush before reading the clock makes batched GDI work count in the span.
    GdiFlush();
    m_freshFill = CBenchSamples::Now() - start;
    start = CBenchSamples::Now();
    // The same pages written again: the gap to the first fill is the cost of first touching
    // memory.
    fresh.Fill(0x404040);
    GdiFlush();
    m_warmFill = CBenchSamples::Now() - start;
}

void CPaintBench::SplitFirstPaint(HWND hWnd, CWindowManagerUI& manager)
{
    // Loaded by name from the skin; each result is dropped, since only the time to load them
    // counts.
    static const LPCWSTR kImages[] = { L"backdrop.png", L"frame.png", L"framea.png", L"frames.png" };
    RECT rcClient = {};
    GetClientRect(hWnd, &rcClient);
    double start = CBenchSamples::Now();
    // Laying out the root places every control for the client rectangle; this is the layout part
    // of a first paint.
    manager.GetRoot()->SetPos(rcClient);
    m_firstLayout = CBenchSamples::Now() - start;
    start = CBenchSamples::Now();
    for (LPCWSTR pstrImage : kImages) manager.GetImageEx(pstrImage);
    m_firstImages = CBenchSamples::Now() - start;
    start = CBenchSamples::Now();
    HDC hDC = GetDC(hWnd);
    // Four selections: i = -1 takes the default font, then indices 0, 1 and 2.
    for (int i = -1; i < 3; i++) {
        HGDIOBJ hOld = SelectObject(hDC, i < 0 ? manager.GetDefaultFont() : manager.GetFont(i));
        SIZE size = {};
        // The length 9 is the string's UTF-16 units: seven Latin characters with the space, plus
        // two escapes.
        GetTextExtentPoint32W(hDC, L"Lumora \u89c6\u9891", 9, &size);
        // The old font is put back before the next selection, so the DC is released with its
        // original font.
        SelectObject(hDC, hOld);
    }
    ReleaseDC(hWnd, hDC);
    m_firstFonts = CBenchSamples::Now() - start;
    // Every control's text once, into a scratch DIB: the first use of each glyph. The
    // scratch DIB's first fill is timed on its own, with a fresh one (TimeFreshMemory).
    CBenchDib scratch(kWidth, kHeight);
    CPaintProfile texts;
    start = CBenchSamples::Now();
    // A local profile whose RunStep applies only PaintText across the tree, leaving m_profile's
    // figures untouched.
    texts.RunStep(manager.GetRoot(), scratch.DC(), &CControlUI::PaintText);
    m_firstTexts = CBenchSamples::Now() - start;
    start = CBenchSamples::Now();
    // The whole tree into the scratch DIB; GdiFlush keeps queued drawing inside the timed span.
    manager.GetRoot()->DoPaint(scratch.DC(), rcClient);
    GdiFlush();
    m_firstTree = CBenchSamples::Now() - start;
}

void CPaintBench::PrintFirstSteps() const
{
    printf("main library first paint, step by step (a process that has painted nothing yet):\n");
    // The last figure is the remainder: a first paint of 40 ms whose five parts sum to 30 ms
    // prints 10 ms.
    printf("  layout %.2f ms (the root placed by the benchmark: each control invalidates its own rectangle), "
           "image decoding %.2f ms, fonts %.2f ms, texts %.2f ms, tree into a DIB %.2f ms (the stretched "
           "copies made), then the window shown and its WM_PAINT %.2f ms (the second paint of the tree)\n",
           m_firstLayout * 1000.0, m_firstImages * 1000.0, m_firstFonts * 1000.0, m_firstTexts * 1000.0,
           m_firstTree * 1000.0,
           (m_firstPaint - m_firstLayout - m_firstImages - m_firstFonts - m_firstTexts - m_firstTree) * 1000.0);
    printf("  a fresh window-sized DIB filled: first %.2f ms, again %.2f ms\n", m_freshFill * 1000.0,
           m_warmFill * 1000.0);
}

void CPaintBench::Print() const
{
    printf("window: %dx%d, %d controls\n", kWidth, kHeight, m_nControls);
    printf("first paint (the window's first WM_PAINT once shown): %.2f ms\n", m_firstPaint * 1000.0);
    printf("  a bare window's first WM_PAINT of the whole client: %.2f ms\n", m_bareFirstPaint * 1000.0);
    printf("the window shown before it (the tree laid out and painted ahead into the back buffer): %.2f ms; "
           "a bare window shown: %.2f ms\n",
           m_shown * 1000.0, m_bareShown * 1000.0);
    PrintLine("full paint (WM_PAINT, whole client)", m_fullPaint);
    PrintLine("tree paint into a DIB (WM_PRINTCLIENT)", m_printClient);
    PrintLine("AlphaBlend of a same-size 32-bit DIB", m_alphaBlend);
    PrintLine("hover repaint (pointer onto one button)", m_hover);
    PrintLine("  of it the mouse message, up to the invalidation", m_hoverMove);
    PrintLine("  of it the tree painted for the button's rectangle", m_hoverTree);
    PrintLine("  a bare window's WM_PAINT of the same rectangle", m_barePaint);
    printf("hover repaint pixels: %lld of %d (%.2f%% of the client)\n", m_nHoverPixels, kWidth * kHeight,
           m_nHoverPixels * 100.0 / (kWidth * kHeight));
    const double blend = m_alphaBlend.Median();
    const double full = m_fullPaint.Median();
    // Ratios print only when both medians are positive, so none divides by zero.
    if (blend > 0.0 && full > 0.0) {
        printf("tree paint / AlphaBlend: %.2f\n", m_printClient.Median() / blend);
        printf("bare window's WM_PAINT of the button / full paint: %.3f\n", m_barePaint.Median() / full);
        printf("ratio main library full paint / AlphaBlend: %.2f (goal 2)\n", full / blend);
        printf("ratio main library hover repaint / full paint: %.3f (goal 0.1)\n", m_hover.Median() / full);
        printf("ratio main library first paint / full paint: %.2f\n", m_firstPaint / full);
    }
    // A bare window's paints are what the platform itself costs here, first touches of fresh
    // memory and of the window's surface included: the fair references.
    // One process's figures, after the parse: the goals are on the medians of several fresh
    // processes (--first-show), which the benchmark script prints.
    if (m_bareFirstPaint > 0.0)
        printf("this process: first paint / a bare window's first paint: %.2f\n", m_firstPaint / m_bareFirstPaint);
    if (m_bareShown + m_bareFirstPaint > 0.0)
        printf("this process: show + first paint / a bare window's: %.2f\n",
               (m_shown + m_firstPaint) / (m_bareShown + m_bareFirstPaint));
    if (m_barePaint.Median() > 0.0)
        printf("ratio main library hover repaint / a bare window's paint of the same rectangle: %.2f (goal 1.5)\n",
               m_hover.Median() / m_barePaint.Median());
    m_profile.Print();
}

void CPaintBench::PrintLine(const char* pstrWhat, const CBenchSamples& samples) const
{
    // Seconds are scaled to milliseconds for printing.
    printf("%s: median %.2f ms (min %.2f ms, %d runs)\n", pstrWhat, samples.Median() * 1000.0, samples.Min() * 1000.0,
           samples.Count());
}
