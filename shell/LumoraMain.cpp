// Entry of lumora.exe: the same executable is the browser process and every
// engine sub-process, so the engine gets control first.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include <string>

#include "AppPaths.h"
#include "CefClientApp.h"
#include "LumoraWnd.h"
#include "ProgramContract.h"
#include "ProgramGlobals.h"
#include "SettingsStore.h"
#include "WindowManagerUI.h"
#include "atlbase.h"
#include "cef_app.h"

namespace {

const wchar_t kMainInstanceMutex[] = L"lumora";
const wchar_t kFlashPlugin[] = L"plugins\\NPSWF32_12_0_0_77.dll";
const int kMainWidth = 1132;
const int kMainHeight = 750;
const int kExitEngineFailed = 1;
const int kExitNoCom = 2;
const int kExitSkinUnusable = 3;
const wchar_t kSkinFile[] = L"skin\\skin.sk";

CComModule AtlModule;

void RegisterFlashPlugin()
{
    std::wstring dir = GetAppDirectory();
    if (dir.empty()) return;
    CefAddWebPluginPath(CefString(dir + kFlashPlugin));
    CefRefreshWebPlugins();
}

bool InitializeEngine(const CefMainArgs& args, CefRefPtr<CefApp> app)
{
    CefSettings settings;
    CefString(&settings.cache_path) = GetAppDirectory() + ProgramContract::kEngineProfileFolder;
    settings.persist_session_cookies = 1;
    bool ok = CefInitialize(args, settings, app);
    cef_string_clear(&settings.cache_path);
    return ok;
}

HWND FindRunningMainWindow()
{
    for (HWND wnd = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(wnd); wnd = GetWindow(wnd, GW_HWNDNEXT)) {
        if (GetPropW(wnd, ProgramContract::kMainWindowProperty)) return wnd;
    }
    return nullptr;
}

void BringBackRunningInstance()
{
    HWND wnd = FindRunningMainWindow();
    if (!wnd) return;
    if (IsIconic(wnd)) {
        SendMessageW(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        SwitchToThisWindow(wnd, FALSE);
    } else {
        ShowWindow(wnd, SW_SHOW);
    }
}

// True when another instance already holds the mutex; ours then stays closed.
bool AnotherInstanceRuns()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kMainInstanceMutex);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (mutex) CloseHandle(mutex);
        return true;
    }
    return false; // the handle stays open for the life of the process
}

void LoadSettings()
{
    GlobalSettings = new SettingsStore(SiblingPath(ModulePath, ProgramContract::kSettingsFile));
    GlobalSettings->Load();
    GlobalSettings->skincolor = 1; // every start shows the first scheme
}

// The engine closes its pages and stores what it keeps; then the process ends
// with the program's windows still up, and the system takes them away with it.
// Destroyed or hidden one by one they cost time the user waits for (under Wine
// without a window manager about two seconds for every window on the screen:
// the main window, each notice); their objects are never freed here, so no
// late message can reach one. The tray icon's removal runs meanwhile.
void EndAfterQuit(CLumoraWnd& mainWnd)
{
    CefShutdown();
    mainWnd.WaitForTrayIconGone();
    ExitProcess(0);
}

std::wstring SystemErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length && text ? std::wstring(text, length) : L"错误 " + std::to_wstring(error);
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

// Why the skin gave no window: the file cannot be opened (missing, or held
// by another program without sharing), or it opens and its contents are not
// a usable skin.
DWORD SkinReadError(const std::wstring& skin)
{
    HANDLE file = CreateFileW(skin.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return ERROR_FILE_CORRUPT;
}

// Every window is drawn from the skin, so without it the program has nothing
// to show; the user is told in the system's own box, which needs none.
void ReportUnusableSkin()
{
    const std::wstring skin = SiblingPath(ModulePath, kSkinFile);
    const std::wstring text = L"无法读取界面文件“" + skin + L"”：" + SystemErrorText(SkinReadError(skin)) +
        L"\n\nLumora 无法启动。请关闭占用该文件的程序后重试，或重新安装 Lumora。";
    MessageBoxW(nullptr, text.c_str(), L"Lumora", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Returns only when the window could not be made (false); a quit ends the
// process.
bool RunMainWindow(CLumoraWnd& mainWnd)
{
    HWND wnd = mainWnd.Create(nullptr, L"Lumora", 0x10CF0000, 0, 0, 0, kMainWidth, kMainHeight);
    if (!wnd) {
        CefShutdown();
        ReportUnusableSkin();
        return false;
    }
    mainWnd.CenterWindow();
    mainWnd.Show(true, true);
    CefRunMessageLoop();
    EndAfterQuit(mainWnd);
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    CefMainArgs mainArgs(instance);
    CefRefPtr<CefApp> app(new CefClientApp);
    int exitCode = CefExecuteProcess(mainArgs, app);
    if (exitCode >= 0) return exitCode;

    bool engineReady = InitializeEngine(mainArgs, app);
    if (!engineReady) return kExitEngineFailed;
    RegisterFlashPlugin();
    app = nullptr;

    if (AnotherInstanceRuns()) {
        BringBackRunningInstance();
        CefShutdown();
        return 0;
    }

    OleInitialize(nullptr);
    AtlModule.Init(instance);
    CLumoraWnd mainWnd;
    CWindowManagerUI::SetInstance(instance);
    if (FAILED(CoInitialize(nullptr))) {
        CefShutdown();
        return kExitNoCom;
    }

    ModulePath = new wchar_t[MAX_PATH]();
    GetModuleFileNameW(nullptr, ModulePath, MAX_PATH);
    LoadSettings();
    const bool shown = RunMainWindow(mainWnd);
    CoUninitialize();
    AtlModule.Term();
    return shown ? 0 : kExitSkinUnusable;
}
