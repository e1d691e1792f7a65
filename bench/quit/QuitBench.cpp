// Quit benchmark: the time from the user's quit to the process gone (and to the
// window gone from the screen) for lumora.exe, each way beside the bare window
// program quit the same way. lumora.exe quits by the main menu's exit command
// (WM_COMMAND), with its settings dialog open too, and as a user quits it: 退出 of
// the main menu (a real click on the menu button, then its key X), 退出 of the
// notification area's menu, and the close button (a real click) with "quit on
// close" set in its cfg.db. The bare window program, started with /quitways, has a
// close button and a menu button at the same places, the same menu item and a
// notification-area icon with that menu, and is quit by the same input; closed by a
// posted WM_CLOSE, as the exit command closes lumora.exe, it is the reference of
// the two ways without input, and of every way on a line of its own. Real input
// goes to the display the benchmark runs on: nothing else may take the focus
// meanwhile. Prints medians and ratios; asserts nothing.
//   quit_bench.exe <rounds> <lumora.exe> <bare_window.exe>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const DWORD kLimitMs = 30000;
const WPARAM kExitCommand = 105;        // the main menu's "退出"
const WPARAM kSettingsCommand = 0x8009; // the main menu's settings
const wchar_t kSettingsTitle[] = L"软件设置";
const UINT kTrayMessage = WM_USER + 1; // the notification area's icon (id 107)
const WORD kExitKey = 'X';             // "退出(&X)"
// main.xml: the centres of the caption's menu and close buttons, from the window's top right
const int kMenuButtonFromRight = 118;
const int kCloseButtonFromRight = 22;
const int kButtonY = 20;

enum class Quit { Close, ExitCommand, MenuClicks, TrayMenu, CloseButton };

struct TFind
{
    DWORD processId;
    const wchar_t* title; // null: the main window (a visible one at least 400 wide); L"#32768": a menu
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND hWnd, LPARAM lParam)
{
    TFind* find = reinterpret_cast<TFind*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    if (processId != find->processId || !IsWindowVisible(hWnd)) return TRUE;
    if (find->title && wcscmp(find->title, L"#32768") == 0) {
        wchar_t name[32] = {};
        GetClassNameW(hWnd, name, 32);
        if (wcscmp(name, find->title) != 0) return TRUE;
    } else if (find->title) {
        wchar_t title[32] = {};
        GetWindowTextW(hWnd, title, 32);
        if (wcscmp(title, find->title) != 0) return TRUE;
    } else {
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        if (rc.right - rc.left < 400 || GetUpdateRect(hWnd, nullptr, FALSE)) return TRUE;
    }
    find->found = hWnd;
    return FALSE;
}

HWND WaitForWindow(DWORD processId, const wchar_t* title)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kLimitMs; Sleep(5)) {
        TFind find = { processId, title, nullptr };
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&find));
        if (find.found) return find.found;
    }
    return nullptr;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t n = path.find_last_of(L"\\/");
    return n == std::wstring::npos ? std::wstring(L".") : path.substr(0, n);
}

struct TQuit
{
    double windowGoneMs = -1;
    double processGoneMs = -1;
};

void ClickAt(POINT screen)
{
    INPUT input[2] = {};
    for (INPUT& one : input) {
        one.type = INPUT_MOUSE;
        one.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        one.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        one.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    input[0].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

void PressKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

POINT FromTopRight(HWND window, int fromRight, int y)
{
    RECT rc = {};
    GetWindowRect(window, &rc);
    return POINT{ rc.right - fromRight, rc.top + y };
}

// "Quit on close" in the program's cfg.db, as the settings dialog keeps it.
void SetQuitOnClose(const std::wstring& folder, bool on)
{
    WritePrivateProfileStringW(L"setting", L"quit", on ? L"1" : L"0", (folder + L"\\cfg.db").c_str());
}

double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Opens a menu and waits for it: the main menu by a click on its button, or the
// notification area's menu as the icon's right click opens it.
bool OpenMenu(DWORD processId, HWND main, Quit how)
{
    if (how == Quit::MenuClicks)
        ClickAt(FromTopRight(main, kMenuButtonFromRight, kButtonY));
    else
        PostMessageW(main, kTrayMessage, 107, WM_RBUTTONDOWN);
    return WaitForWindow(processId, L"#32768") != nullptr;
}

// One run: start, wait for the painted window (and the dialog or the menu), quit, time it.
TQuit RunOnce(const std::wstring& program, bool lumora, Quit how, bool withSettings)
{
    TQuit result;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!lumora && how != Quit::Close) commandLine += L" /quitways";
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    std::wstring folder = FolderOf(program);
    if (lumora) SetQuitOnClose(folder, how == Quit::CloseButton);
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return result;
    HWND main = WaitForWindow(pi.dwProcessId, nullptr);
    if (main && withSettings) {
        PostMessageW(main, WM_COMMAND, kSettingsCommand, 0);
        if (!WaitForWindow(pi.dwProcessId, kSettingsTitle)) main = nullptr;
    }
    if (main) {
        Sleep(500); // let start-up work (the browsers' pages) settle first
        if ((how == Quit::MenuClicks || how == Quit::TrayMenu) && !OpenMenu(pi.dwProcessId, main, how)) main = nullptr;
    }
    if (main) {
        LARGE_INTEGER frequency, start, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        switch (how) {
        case Quit::Close: PostMessageW(main, WM_CLOSE, 0, 0); break;
        case Quit::ExitCommand: PostMessageW(main, WM_COMMAND, kExitCommand, 0); break;
        case Quit::MenuClicks:
        case Quit::TrayMenu: PressKey(kExitKey); break;
        case Quit::CloseButton: ClickAt(FromTopRight(main, kCloseButtonFromRight, kButtonY)); break;
        }
        for (;;) {
            QueryPerformanceCounter(&now);
            if (result.windowGoneMs < 0 && (!IsWindow(main) || !IsWindowVisible(main)))
                result.windowGoneMs = Ms(start, now, frequency);
            if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) {
                QueryPerformanceCounter(&now);
                result.processGoneMs = Ms(start, now, frequency);
                if (result.windowGoneMs < 0) result.windowGoneMs = result.processGoneMs;
                break;
            }
            if (Ms(start, now, frequency) > kLimitMs) break;
        }
    }
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (lumora) SetQuitOnClose(folder, false);
    return result;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: quit_bench <rounds> <lumora.exe> <bare_window.exe>\n");
        return 2;
    }
    const int rounds = std::max(1, _wtoi(argv[1]));
    struct TCase
    {
        const char* name;
        const wchar_t* program;
        bool lumora;
        Quit how;
        bool settings;
        size_t reference; // the bare window's case quit the same way
        std::vector<double> window, process, after;
    } cases[] = {
        { "bare window, WM_CLOSE", argv[3], false, Quit::Close, false, 0, {}, {}, {} },
        { "bare window, menu's 退出", argv[3], false, Quit::MenuClicks, false, 1, {}, {}, {} },
        { "bare window, tray's 退出", argv[3], false, Quit::TrayMenu, false, 2, {}, {}, {} },
        { "bare window, close button", argv[3], false, Quit::CloseButton, false, 3, {}, {}, {} },
        { "lumora.exe, exit command", argv[2], true, Quit::ExitCommand, false, 0, {}, {}, {} },
        { "lumora.exe, settings open", argv[2], true, Quit::ExitCommand, true, 0, {}, {}, {} },
        { "lumora.exe, menu's 退出", argv[2], true, Quit::MenuClicks, false, 1, {}, {}, {} },
        { "lumora.exe, tray's 退出", argv[2], true, Quit::TrayMenu, false, 2, {}, {}, {} },
        { "lumora.exe, close button", argv[2], true, Quit::CloseButton, false, 3, {}, {}, {} },
    };
    for (int round = 0; round < rounds; ++round) {
        for (TCase& c : cases) {
            TQuit quit = RunOnce(c.program, c.lumora, c.how, c.settings);
            if (quit.processGoneMs < 0) {
                std::printf("%s: round %d did not quit\n", c.name, round + 1);
                continue;
            }
            c.window.push_back(quit.windowGoneMs);
            c.process.push_back(quit.processGoneMs);
            c.after.push_back(quit.processGoneMs - quit.windowGoneMs);
        }
    }
    const double byClose = Median(cases[0].process);
    for (const TCase& c : cases) {
        const double process = Median(c.process);
        const double reference = Median(cases[c.reference].process);
        std::printf("%-28s window gone %7.1f ms  process gone %7.1f ms (%7.1f ms after the window)  (%.1fx the "
                    "bare window quit the same way, %.1fx its WM_CLOSE)  [%zu runs]\n",
                    c.name, Median(c.window), process, Median(c.after), reference > 0 ? process / reference : 0.0,
                    byClose > 0 ? process / byClose : 0.0, c.process.size());
    }
    for (const TCase& c : cases) {
        const double reference = Median(cases[c.reference].process);
        if (!c.lumora || reference <= 0) continue;
        std::printf("ratio %s quit / bare window quit the same way: %.2f (goal 2)\n", c.name,
                    Median(c.process) / reference);
    }
    for (const TCase& c : cases) {
        if (c.lumora && c.reference != 0 && byClose > 0)
            std::printf("ratio %s quit / bare window's WM_CLOSE: %.2f\n", c.name, Median(c.process) / byClose);
    }
    return 0;
}
