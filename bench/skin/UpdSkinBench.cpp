// Paint benchmark of the updater's UI library: the same window as the main library's
// skin benchmark, painted in full and after a hover, against one AlphaBlend of a DIB of
// the same size measured in turns with it, and its markup parser against pugixml on the
// large skin the main library's benchmark parses. Prints figures and ratios; asserts nothing.
// With --first-steps, a first paint's parts one by one; with --first-show, only the
// window's show and first paint and a bare window's; with --bare-first-show, only a bare
// window's, the first window of the process: each in a process of its own.
//   upd_skin_bench.exe [--first-steps|--first-show|--bare-first-show] [<folder with the test skin's images>]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "BenchDib.h"
#include "BenchPaintSteps.h"
#include "BenchSamples.h"
#include "BenchUpdSkinWnd.h"
#include "ControlUI.h"
#include "ParseBench.h"
#include "SkinMarkupMaker.h"
#include "UpdSkinBenchProfile.h"
#include "XmlDocUI.h"

namespace {

const int kWidth = CSkinMarkupMaker::WINDOW_WIDTH;
const int kHeight = CSkinMarkupMaker::WINDOW_HEIGHT;
const int kPaintRounds = 60;
const size_t kLargeSkinBytes = 2 * 1024 * 1024;
const int kParseRounds = 30;

// The arguments: [--first-steps|--first-show|--bare-first-show] [<folder with the test skin's images>].
std::wstring PicturesFromArgs(std::wstring* pMode)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int nArg = 1;
    if (argv != nullptr && argc > nArg && wcsncmp(argv[nArg], L"--", 2) == 0) *pMode = argv[nArg++];
    std::wstring folder = argc > nArg && argv != nullptr ? argv[nArg] : UPD_SKIN_BENCH_PICTURES;
    LocalFree(argv);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

POINT CentreOf(UpdUI::CControlUI* pControl)
{
    const RECT rc = pControl->GetPos();
    return POINT{ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

void PrintLine(const char* pstrWhat, const CBenchSamples& samples)
{
    printf("updater library %s: median %.2f ms (min %.2f ms, %d runs)\n", pstrWhat, samples.Median() * 1000.0,
           samples.Min() * 1000.0, samples.Count());
}

double TimeFreshFill(CBenchDib& dib, DWORD dwColour)
{
    const double start = CBenchSamples::Now();
    dib.Fill(dwColour);
    GdiFlush();
    return CBenchSamples::Now() - start;
}

// What a first paint pays for, step by step, in a process that has painted nothing yet:
// the layout, a fresh surface, then each control's paint steps once, each the first of
// its kind (image decoding and scaling, font creation, the first drawing of each text).
int RunFirstSteps()
{
    CBenchUpdSkinWnd wnd(CSkinMarkupMaker::Widen(CSkinMarkupMaker::MakeWindowSkin()));
    HWND hWnd = wnd.Create(nullptr, L"Lumora updater skin benchmark", WS_POPUP, 0, 0, 0, kWidth, kHeight);
    if (hWnd == nullptr || !wnd.IsBuilt()) return 1;
    const RECT rcClient = { 0, 0, kWidth, kHeight };
    double start = CBenchSamples::Now();
    wnd.GetManager().GetRoot()->SetPos(rcClient);
    const double layout = CBenchSamples::Now() - start;
    CBenchDib canvas(kWidth, kHeight);
    if (!canvas.IsValid()) return 1;
    const double freshFill = TimeFreshFill(canvas, 0xFF808080);
    const double warmFill = TimeFreshFill(canvas, 0xFF404040);
    CUpdSkinBenchProfile profile;
    profile.Run(wnd.GetManager().GetRoot(), canvas.DC(), 1);
    DestroyWindow(hWnd);
    printf("updater library first paint, step by step (a process that has painted nothing yet):\n");
    printf("  layout %.2f ms; a fresh window-sized DIB filled: first %.2f ms, again %.2f ms\n", layout * 1000.0,
           freshFill * 1000.0, warmFill * 1000.0);
    profile.Print();
    return 0;
}

HWND CreateBenchWindow(CBenchUpdSkinWnd& wnd)
{
    HWND hWnd = wnd.Create(nullptr, L"Lumora updater skin benchmark", WS_POPUP, 0, 0, 0, kWidth, kHeight);
    if (hWnd == nullptr || !wnd.IsBuilt()) {
        printf("the updater library's benchmark window could not be built (error %lu)\n", GetLastError());
        return nullptr;
    }
    return hWnd;
}

int RunFirstShow()
{
    CBenchUpdSkinWnd wnd(CSkinMarkupMaker::Widen(CSkinMarkupMaker::MakeWindowSkin()));
    HWND hWnd = CreateBenchWindow(wnd);
    if (hWnd == nullptr) return 1;
    double shown = 0.0, firstPaint = 0.0;
    CBenchPaintSteps::ShowFirstTime(hWnd, &shown, &firstPaint);
    double bareShown = 0.0, bareFirstPaint = 0.0;
    HWND hBare = CBenchPaintSteps::CreateBareWindow(kWidth, kHeight, &bareShown, &bareFirstPaint);
    if (hBare == nullptr) {
        printf("the bare window could not be created (error %lu)\n", GetLastError());
        return 1;
    }
    CBenchPaintSteps::PrintFirstShow("updater", shown, firstPaint, bareShown, bareFirstPaint);
    DestroyWindow(hBare);
    DestroyWindow(hWnd);
    CBenchPaintSteps::PumpMessages();
    return 0;
}

// The updater library's markup parser against pugixml, on the large skin the main
// library's benchmark parses.
int RunParse()
{
    auto library = MakeBenchMarkupUI<UpdUI::CXmlDocUI>(
        "updater", "LoadFromMemory", "Load",
        [](UpdUI::CXmlDocUI& doc, const std::string& markup) {
            return doc.LoadFromMemory((const BYTE*)markup.data(), (DWORD)markup.size(),
                                      UpdUI::CXmlDocUI::ENCODING_UTF8);
        },
        [](UpdUI::CXmlDocUI& doc, const std::wstring& markup) { return doc.Load(markup.c_str()); });
    CParseBench parse(library, CSkinMarkupMaker::MakeLargeSkin(kLargeSkinBytes));
    if (!parse.Run(kParseRounds)) return 1;
    parse.Print();
    return 0;
}

} // namespace

int main()
{
    UpdUI::CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    std::wstring mode;
    UpdUI::CWindowManagerUI::SetResourcePath(PicturesFromArgs(&mode).c_str());
    if (mode == L"--first-steps") return RunFirstSteps();
    if (mode == L"--first-show") return RunFirstShow();
    if (mode == L"--bare-first-show") return CBenchPaintSteps::RunBareFirstShow("updater", kWidth, kHeight);
    if (!mode.empty()) {
        printf("unknown option %ls\n", mode.c_str());
        return 2;
    }
    CBenchUpdSkinWnd wnd(CSkinMarkupMaker::Widen(CSkinMarkupMaker::MakeWindowSkin()));
    HWND hWnd = CreateBenchWindow(wnd);
    if (hWnd == nullptr) return 1;
    double shown = 0.0, firstPaint = 0.0;
    CBenchPaintSteps::ShowFirstTime(hWnd, &shown, &firstPaint);
    {
        // What the first paint showed, beside the tree painted later (upd_skin_bench_window.bmp).
        CBenchDib window(kWidth, kHeight);
        window.CopyWindow(hWnd);
        window.SaveBmp(L"upd_skin_bench_first_window.bmp");
    }

    CBenchDib canvas(kWidth, kHeight), source(kWidth, kHeight), target(kWidth, kHeight);
    if (!canvas.IsValid() || !source.IsValid() || !target.IsValid()) return 1;
    source.FillTranslucentPattern();
    target.Fill(0xFF808080);
    UpdUI::CControlUI* pButton = wnd.GetManager().FindControl(L"play7");
    UpdUI::CControlUI* pAway = wnd.GetManager().FindControl(L"statustext");
    if (pAway != nullptr) CBenchPaintSteps::PutPointerOver(hWnd, CentreOf(pAway));
    double bareShown = 0.0, bareFirstPaint = 0.0;
    HWND hBare = CBenchPaintSteps::CreateBareWindow(kWidth, kHeight, &bareShown, &bareFirstPaint);
    CBenchSamples fullPaint, printClient, alphaBlend, hover, hoverMove, hoverTree, barePaint;
    long long nHoverPixels = 0;
    for (int i = 0; i < kPaintRounds; i++) {
        fullPaint.Add(CBenchPaintSteps::TimeFullPaint(hWnd));
        alphaBlend.Add(CBenchPaintSteps::TimeAlphaBlend(source, target));
        printClient.Add(CBenchPaintSteps::TimePrintClient(hWnd, canvas.DC()));
        if (pButton != nullptr && pAway != nullptr) {
            const CBenchPaintSteps::THover sample =
                CBenchPaintSteps::TimeHover(hWnd, CentreOf(pAway), CentreOf(pButton));
            hover.Add(sample.seconds);
            hoverMove.Add(sample.moveSeconds);
            hoverTree.Add(CBenchPaintSteps::TimeTreePaint(wnd.GetManager().GetRoot(), canvas.DC(), pButton->GetPos()));
            nHoverPixels = sample.nPixels;
            if (hBare != nullptr) barePaint.Add(CBenchPaintSteps::TimeBarePaint(hBare, pButton->GetPos()));
        }
        CBenchPaintSteps::PumpMessages();
    }
    if (hBare != nullptr) DestroyWindow(hBare);
    canvas.SaveBmp(L"upd_skin_bench_window.bmp");
    CUpdSkinBenchProfile profile;
    profile.Run(wnd.GetManager().GetRoot(), canvas.DC(), kPaintRounds);
    DestroyWindow(hWnd);
    CBenchPaintSteps::PumpMessages();

    printf("updater library window: %dx%d, %d controls, first paint %.2f ms\n", kWidth, kHeight, wnd.CountControls(),
           firstPaint * 1000.0);
    printf("updater library   a bare window's first WM_PAINT of the whole client: %.2f ms\n", bareFirstPaint * 1000.0);
    printf("updater library window shown before it (the tree laid out and painted ahead into the back buffer): "
           "%.2f ms; a bare window shown: %.2f ms\n",
           shown * 1000.0, bareShown * 1000.0);
    PrintLine("full paint (WM_PAINT, whole client)", fullPaint);
    PrintLine("tree paint into a DIB (WM_PRINTCLIENT)", printClient);
    PrintLine("AlphaBlend of a same-size 32-bit DIB", alphaBlend);
    PrintLine("hover repaint (pointer onto one button)", hover);
    PrintLine("  of it the mouse message, up to the invalidation", hoverMove);
    PrintLine("  of it the tree painted for the button's rectangle", hoverTree);
    PrintLine("  a bare window's WM_PAINT of the same rectangle", barePaint);
    printf("updater library hover repaint pixels: %lld of %d (%.2f%% of the client)\n", nHoverPixels, kWidth * kHeight,
           nHoverPixels * 100.0 / (kWidth * kHeight));
    const double blend = alphaBlend.Median(), full = fullPaint.Median();
    if (blend > 0.0 && full > 0.0) {
        printf("ratio updater full paint / AlphaBlend: %.2f (goal 2)\n", full / blend);
        printf("ratio updater tree paint / AlphaBlend: %.2f\n", printClient.Median() / blend);
        printf("ratio updater hover repaint / full paint: %.3f (goal 0.1)\n", hover.Median() / full);
        printf("ratio updater bare window's WM_PAINT of the button / full paint: %.3f\n", barePaint.Median() / full);
        printf("ratio updater first paint / full paint: %.2f\n", firstPaint / full);
    }
    // One process's figures: the goals are on the medians of several fresh processes
    // (--first-show), which the benchmark script prints.
    if (bareFirstPaint > 0.0)
        printf("updater library, this process: first paint / a bare window's first paint: %.2f\n",
               firstPaint / bareFirstPaint);
    if (bareShown + bareFirstPaint > 0.0)
        printf("updater library, this process: show + first paint / a bare window's: %.2f\n",
               (shown + firstPaint) / (bareShown + bareFirstPaint));
    if (barePaint.Median() > 0.0)
        printf("ratio updater library hover repaint / a bare window's paint of the same rectangle: %.2f (goal 1.5)\n",
               hover.Median() / barePaint.Median());
    profile.Print();
    fflush(stdout);
    // Last: the parse's fresh memory must not warm what the first paint above measures.
    return RunParse();
}
