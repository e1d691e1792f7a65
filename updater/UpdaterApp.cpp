#include "UpdaterApp.h"

#include "AppDirectory.h"
#include "MiniDump.h"
#include "SelfRelocation.h"
#include "StaleRunFolders.h"
#include "SystemErrorBox.h"
#include "UpdateDlg.h"
#include "UpdaterCommandLine.h"
#include "UpdaterInstanceMutex.h"
#include "UpdateInstaller.h"
#include "UpdaterTestSeams.h"

#include <objbase.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdlib>
#include <new>
#include <string>

using namespace UpdUI;

namespace {

const wchar_t kWizardTitle[] = L"Lumora升级程序";
const DWORD kWizardStyle = 0x96C80000;
const int kWizardIconId = 107;

class Arguments
{
public:
    Arguments() : m_argv(CommandLineToArgvW(GetCommandLineW(), &m_argc))
    {
        if (!m_argv) m_argc = 0;
    }
    ~Arguments() { LocalFree(m_argv); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    int Count() const { return m_argc; }
    const wchar_t* const* Values() const { return m_argv; }

private:
    int m_argc = 0;
    LPWSTR* m_argv;
};

void IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) { }

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path);
}

// First run: copy into a fresh folder under TEMP and start the copy there.
void RelocateAndRestart(UpdaterInstanceMutex& mutex, const Arguments& arguments, const std::wstring& ownPath,
                        const std::wstring& tempDirectory)
{
    size_t slash = ownPath.rfind(L'\\');
    if (slash == std::wstring::npos) return;
    std::wstring runFolder = CreateRunFolder(tempDirectory);
    if (runFolder.empty()) return;
    WriteRunConfig(runFolder, ownPath.substr(0, slash + 1));
    std::wstring copy = runFolder + ownPath.substr(slash + 1);
    if (!CopyFileW(ownPath.c_str(), copy.c_str(), FALSE)) {
        ShowSystemErrorBox(GetLastError());
        return;
    }
    // The mutex is held: no other run of this updater is at work in TEMP now.
    // After a wait for a finishing run, that run's folder is its finisher's to
    // remove, and the finisher may be at it right now.
    if (!mutex.Waited()) RemoveStaleRunFolders(tempDirectory, ownPath.substr(0, slash + 1), runFolder);
    std::wstring parameters = BuildForwardedParameters(arguments.Count(), arguments.Values());
    // The copy starts while this run still owns the mutex and takes it over as
    // this run lets it go: a run started in between finds it taken. Let go
    // first, it could take the gap, copy itself and remove the first copy's
    // folder as a stale one.
    TestPausePoint("handover");
    ShellExecuteW(nullptr, L"open", copy.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    mutex.Release();
}

// Nothing is shown; a supporter reading the debug output learns why the run
// did nothing.
void TraceSecondRun(bool isCopy)
{
    OutputDebugStringW(isCopy ? L"lumoraupd: the run that started this copy kept the updater mutex: the copy ends\n"
                              : L"lumoraupd: another run of the updater is at work: this run ends\n");
}

void SetWizardIcon(HWND window, HINSTANCE instance)
{
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(kWizardIconId));
    if (icon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// Temporary run: the wizard, then the finisher.
void RunWizard(UpdaterInstanceMutex& mutex, HINSTANCE instance, const Arguments& arguments)
{
    SetUnhandledExceptionFilter(UpdateCrashFilter);
    LoadMiniDumpWriter();
    _set_invalid_parameter_handler(IgnoreInvalidParameter);
    OleInitialize(nullptr);
    if (FAILED(CoInitialize(nullptr))) return;
    CWindowManagerUI::SetInstance(instance);
    CWindowManagerUI::SetResourcePath(CWindowManagerUI::GetInstancePath().GetData());

    const std::wstring runFolder = GetAppDirectory();
    std::wstring installFolder = ReadRunConfig(runFolder);
    if (installFolder.empty()) installFolder = runFolder;
    installFolder = WithTrailingSlash(installFolder);
    SetCurrentDirectoryW(installFolder.c_str());

    UpdaterCommandLine line = ParseUpdaterCommandLine(arguments.Count(), arguments.Values());
    CUpdateDlg* dialog = line.valid ? new (std::nothrow) CUpdateDlg : nullptr;
    if (!dialog) {
        mutex.Release();
        CoUninitialize();
        OleUninitialize();
        return;
    }
    // What an earlier run left to do is done before anything new is looked
    // for; a setup it started and that ended unfinished is not started again.
    SettleEndedSetup(installFolder);
    if (!line.installFromDownload && HasPendingInstall(installFolder)) {
        line.mode = UpdateModeForced;
        line.installFromDownload = true;
        line.exStyle = WS_EX_TOOLWINDOW;
    }
    dialog->Configure(line, installFolder);
    // The quiet modes must never flash the wizard: it is created hidden there.
    const bool shown = line.mode == 0;
    const DWORD style = shown ? kWizardStyle : kWizardStyle & ~WS_VISIBLE;
    HWND window = dialog->Create(nullptr, kWizardTitle, style, line.exStyle, 0, 0, 450, 360);
    if (window) {
        SetWizardIcon(window, instance);
        dialog->CenterWindow();
        ShowWindow(window, shown ? SW_SHOWNORMAL : SW_HIDE);
        CWindowManagerUI::MessageLoop();
    } else {
        delete dialog;
    }
    CWindowManagerUI::ReleaseSkinZip();
    mutex.Release();
    CoUninitialize();
    OleUninitialize();
    // Only a folder this updater made for its copy is handed over for deletion.
    TestKillPoint("finisher");
    if (installFolder != runFolder) StartFinisher(installFolder, runFolder);
}

} // namespace

int UpdaterMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand)
{
    UpdaterInstanceMutex mutex;
    Arguments arguments;
    const std::wstring ownPath = OwnPath();
    const std::wstring tempDirectory = TemporaryDirectory();
    const bool isCopy = IsTemporaryRunPath(ownPath, tempDirectory);
    // A second run ends at once, silently, whatever its arguments, while the
    // holder is at work: a user who starts the updater beside its wizard gets
    // nothing new. Only a holder that has given the main program back is
    // waited for, since that program's own check at its start would be lost.
    const bool owned = isCopy ? mutex.TakeOverFromRelocatingRun() : mutex.WaitForFinishingRun();
    if (!owned) {
        TraceSecondRun(isCopy);
        return 0;
    }
    if (isCopy)
        RunWizard(mutex, instance, arguments);
    else
        RelocateAndRestart(mutex, arguments, ownPath, tempDirectory);
    return 0;
}
