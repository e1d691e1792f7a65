// Skin benchmark: parse throughput of the skin markup parser against pugixml on a large
// generated skin, and one full paint of a main-window-sized skinned window against one
// AlphaBlend of a DIB of the same size. Prints figures and ratios; asserts nothing.
// With --first-steps, only the parts of a first paint one by one, in this fresh process;
// with --first-show, only the window's show and first paint and a bare window's; with
// --bare-first-show, only a bare window's, the first window of this process.
//   skin_bench.exe [--first-steps|--first-show|--bare-first-show] [<packed skin file with the test images>]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "BenchPaintSteps.h"
#include "PaintBench.h"
#include "ParseBench.h"
#include "SkinMarkupMaker.h"
#include "XmlDocUI.h"

namespace {

const size_t kLargeSkinBytes = 2 * 1024 * 1024;
const int kParseRounds = 30;
const int kPaintRounds = 60;

std::wstring SkinFileFromArgs(std::wstring* pMode)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int nArg = 1;
    if (argv != nullptr && argc > nArg && wcsncmp(argv[nArg], L"--", 2) == 0) *pMode = argv[nArg++];
    std::wstring skinFile = argc > nArg && argv != nullptr ? argv[nArg] : SKIN_BENCH_TEST_SKIN;
    LocalFree(argv);
    return skinFile;
}

} // namespace

int main()
{
    std::wstring mode;
    const std::wstring skinFile = SkinFileFromArgs(&mode);
    if (mode == L"--first-steps") {
        CPaintBench steps(skinFile, CSkinMarkupMaker::MakeWindowSkin());
        if (!steps.RunFirstSteps()) return 1;
        steps.PrintFirstSteps();
        return 0;
    }
    if (mode == L"--bare-first-show")
        return CBenchPaintSteps::RunBareFirstShow("main", CSkinMarkupMaker::WINDOW_WIDTH,
                                                  CSkinMarkupMaker::WINDOW_HEIGHT);
    if (mode == L"--first-show")
        return CPaintBench(skinFile, CSkinMarkupMaker::MakeWindowSkin()).RunFirstShow() ? 0 : 1;
    if (!mode.empty()) {
        printf("unknown option %ls\n", mode.c_str());
        return 2;
    }
    auto library = MakeBenchMarkupUI<CXmlDocUI>(
        "main", "LoadFromMem", "LoadFromString",
        [](CXmlDocUI& doc, const std::string& markup) {
            return doc.LoadFromMem((const BYTE*)markup.data(), (DWORD)markup.size(), CXmlDocUI::ENCODING_UTF8);
        },
        [](CXmlDocUI& doc, const std::wstring& markup) { return doc.LoadFromString(markup.c_str()); });
    CParseBench parse(library, CSkinMarkupMaker::MakeLargeSkin(kLargeSkinBytes));
    if (!parse.Run(kParseRounds)) return 1;
    parse.Print();
    fflush(stdout);

    CPaintBench paint(skinFile, CSkinMarkupMaker::MakeWindowSkin());
    if (!paint.Run(kPaintRounds)) return 1;
    paint.Print();
    fflush(stdout);
    return 0;
}
