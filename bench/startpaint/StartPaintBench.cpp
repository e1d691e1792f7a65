// Start-to-paint benchmark: the time from CreateProcess to the first painted main
// window, for lumora.exe and for the bare window program beside it, started in turns
// the same way under the same Wine. A window counts as painted once it is visible,
// at least main-window sized, and has no update region left (its WM_PAINT ran).
// What the screen shows is read too, as fast as it can be (a burst of screenshots
// of a grid of points of the window, one X round trip each): the first picture on
// screen is the first screenshot that shows neither black nor what the screen showed
// there before the start, and a screenshot of the shown window that is black at
// every point is a black frame. So that a black window differs from the screen under it, run it on a display whose
// root is not black (run_startpaint_bench.sh starts Xvfb with a white root).
// Prints medians and their ratios, and the black frames seen; asserts nothing.
//   startpaint_bench.exe <rounds> <lumora.exe> <bare_window.exe>
// With STARTPAINT_TRACE set, each run's times to the shown and to the painted window,
// to its picture on screen, and its black frames.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "../skin/BenchSamples.h"

namespace {

const DWORD kStartLimitMs = 30000;
const int kMinSide = 400;
// Both programs' window: lumora.exe's skin and the bare window's size.
const int kWindowWidth = 1132;
const int kWindowHeight = 750;
// lumora.exe quits (not to the tray) on SC_CLOSE with this; the bare window closes on any.
const LPARAM kQuitRequest = 0x800;
// Under Wine a program started within about two seconds of lumora.exe's quit waits that
// long for its window, whichever program it is; it matches the two seconds the shell takes
// to hide its stand-alone notification area once the tray icon is gone. Each
// start is preceded by this pause so one program's quit is not charged to the other's
// start; the wait itself is measured on its own line.
const DWORD kSettleMs = 3000;

struct TFindWindow
{
    DWORD dwProcessId;
    HWND hWnd;   // the painted main window
    HWND hShown; // a visible main-window-sized one, painted or not
};

// One start: seconds from CreateProcess (negative: never).
struct TStart
{
    double shown = -1.0;   // the window visible
    double painted = -1.0; // its WM_PAINT ran
    double picture = -1.0; // the screen shows it: a screenshot neither black nor what was there before
    int screenshots = 0;   // taken while the window was shown, up to the picture
    int blackFrames = 0;   // of those, black at every point
};

// A grid of points of a window-sized rectangle, its edges and bars included, as the
// screen shows them (read from the X server, one round trip a point).
struct TGrid
{
    static const int kSide = 7;
    COLORREF points[kSide * kSide];

    explicit TGrid(const RECT& rc)
    {
        const double at[kSide] = { 0.02, 0.04, 0.25, 0.5, 0.75, 0.96, 0.98 };
        const int w = rc.right - rc.left;
        const int h = rc.bottom - rc.top;
        HDC hScreen = GetDC(nullptr);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                points[y * kSide + x] =
                    GetPixel(hScreen, rc.left + static_cast<int>(at[x] * w), rc.top + static_cast<int>(at[y] * h)) &
                    0xFFFFFF;
        }
        ReleaseDC(nullptr, hScreen);
    }
    bool Black() const
    {
        for (COLORREF c : points)
            if (c != 0) return false;
        return true;
    }
    bool operator==(const TGrid& other) const
    {
        for (int i = 0; i < kSide * kSide; ++i)
            if (points[i] != other.points[i]) return false;
        return true;
    }
};

// Where both programs put their window: centred on the primary monitor.
RECT CentredWindowRect()
{
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
    return RECT{ x, y, x + kWindowWidth, y + kWindowHeight };
}

BOOL CALLBACK FindPaintedWindow(HWND hWnd, LPARAM lParam)
{
    TFindWindow* pFind = reinterpret_cast<TFindWindow*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pFind->dwProcessId || !IsWindowVisible(hWnd)) return TRUE;
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    if (rc.right - rc.left < kMinSide || rc.bottom - rc.top < kMinSide) return TRUE;
    pFind->hShown = hWnd;
    if (GetUpdateRect(hWnd, nullptr, FALSE)) return TRUE;
    pFind->hWnd = hWnd;
    return FALSE;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t n = path.find_last_of(L"\\/");
    return n == std::wstring::npos ? std::wstring(L".") : path.substr(0, n);
}

// Ends every process of the job (the program and whatever it started) and waits until
// they are gone, so nothing of one run is left to slow the next one down.
void EndJob(HANDLE hJob)
{
    TerminateJobObject(hJob, 0);
    const double start = CBenchSamples::Now();
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
    while (CBenchSamples::Now() - start < kStartLimitMs / 1000.0 &&
           QueryInformationJobObject(hJob, JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr) &&
           info.ActiveProcesses > 0)
        SwitchToThread();
}

// From CreateProcess to the painted main window and to its picture on screen.
// The program runs in a job of its own, so the processes it starts end with it.
TStart TimeStartToPaint(const std::wstring& exe)
{
    TStart run;
    std::wstring commandLine = L"\"" + exe + L"\"";
    std::wstring folder = FolderOf(exe);
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    HANDLE hJob = CreateJobObjectW(nullptr, nullptr);
    if (hJob == nullptr) return run;
    const double start = CBenchSamples::Now();
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.c_str(), &si, &pi)) {
        CloseHandle(hJob);
        return run;
    }
    AssignProcessToJobObject(hJob, pi.hProcess);
    // What the screen shows where the window will be, before it is there.
    const TGrid before(CentredWindowRect());
    ResumeThread(pi.hThread);
    TFindWindow find = { pi.dwProcessId, nullptr, nullptr };
    while (CBenchSamples::Now() - start < kStartLimitMs / 1000.0) {
        if (find.hWnd == nullptr) {
            find.hShown = nullptr;
            EnumWindows(FindPaintedWindow, reinterpret_cast<LPARAM>(&find));
            if (find.hShown != nullptr && run.shown < 0.0) run.shown = CBenchSamples::Now() - start;
            if (find.hWnd != nullptr) run.painted = CBenchSamples::Now() - start;
        }
        HWND hShown = find.hWnd != nullptr ? find.hWnd : find.hShown;
        if (hShown != nullptr && run.picture < 0.0 && IsWindowVisible(hShown)) {
            RECT rc = {};
            GetWindowRect(hShown, &rc);
            const TGrid now(rc);
            ++run.screenshots;
            if (now.Black() && !before.Black())
                ++run.blackFrames;
            else if (!(now == before))
                run.picture = CBenchSamples::Now() - start;
        }
        if (run.painted >= 0.0 && run.picture >= 0.0) break;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break; // ended before it showed a window
        SwitchToThread();
    }
    if (getenv("STARTPAINT_TRACE"))
        printf("  %ls: shown %.1f ms, painted %.1f ms, on screen %.1f ms, black in %d of %d screenshots\n", exe.c_str(),
               run.shown * 1000.0, run.painted * 1000.0, run.picture * 1000.0, run.blackFrames, run.screenshots);
    // Closed the way a user quits, since a killed program leaves its windows and tray
    // icon for Wine to clean up while the next program starts; then nothing may be left.
    if (find.hWnd != nullptr) PostMessageW(find.hWnd, WM_SYSCOMMAND, SC_CLOSE, kQuitRequest);
    WaitForSingleObject(pi.hProcess, kStartLimitMs);
    EndJob(hJob);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(hJob);
    return run;
}

// What the starts of one program gave.
struct TStarts
{
    CBenchSamples painted;
    CBenchSamples picture;
    int screenshots = 0;
    int blackFrames = 0;
    int startsWithBlack = 0;
};

bool Measure(const std::wstring& exe, TStarts& starts, bool bSettle = true)
{
    if (bSettle) Sleep(kSettleMs);
    const TStart run = TimeStartToPaint(exe);
    if (run.painted < 0.0 || run.picture < 0.0) {
        printf("%ls showed no painted window within %lu ms\n", exe.c_str(), kStartLimitMs);
        return false;
    }
    starts.painted.Add(run.painted);
    starts.picture.Add(run.picture);
    starts.screenshots += run.screenshots;
    starts.blackFrames += run.blackFrames;
    if (run.blackFrames > 0) ++starts.startsWithBlack;
    return true;
}

void PrintLine(const char* pstrWhat, const CBenchSamples& samples)
{
    printf("%s: median %.1f ms (min %.1f ms, %d runs)\n", pstrWhat, samples.Median() * 1000.0, samples.Min() * 1000.0,
           samples.Count());
}

void PrintBlack(const char* pstrWhat, const TStarts& starts)
{
    printf("%s: black frames %d of %d screenshots of the shown window, in %d of %d starts\n", pstrWhat,
           starts.blackFrames, starts.screenshots, starts.startsWithBlack, starts.picture.Count());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        printf("usage: startpaint_bench.exe <rounds> <lumora.exe> <bare_window.exe>\n");
        return 2;
    }
    const int nRounds = _wtoi(argv[1]);
    TStarts lumora, bare;
    // Both are started once before timing, so neither pays for a cold file cache.
    if (!Measure(argv[2], lumora) || !Measure(argv[3], bare)) return 1;
    lumora = TStarts();
    bare = TStarts();
    for (int i = 0; i < nRounds; i++) {
        if (!Measure(argv[2], lumora) || !Measure(argv[3], bare)) return 1;
    }
    TStarts first, againUnsettled;
    if (!Measure(argv[2], first) || !Measure(argv[2], againUnsettled, false)) return 1;
    PrintLine("lumora.exe, start to painted main window", lumora.painted);
    PrintLine("bare window program, start to painted window", bare.painted);
    PrintLine("lumora.exe, start to its picture on screen", lumora.picture);
    PrintLine("bare window program, start to its picture on screen", bare.picture);
    PrintBlack("lumora.exe", lumora);
    PrintBlack("bare window program", bare);
    PrintLine("lumora.exe started again at once after it quit", againUnsettled.painted);
    if (bare.painted.Median() > 0.0)
        printf("ratio lumora.exe start to paint / bare window: %.2f (goal 1.5)\n",
               lumora.painted.Median() / bare.painted.Median());
    if (bare.picture.Median() > 0.0)
        printf("ratio lumora.exe start to picture on screen / bare window: %.2f (goal 1.5)\n",
               lumora.picture.Median() / bare.picture.Median());
    return 0;
}
