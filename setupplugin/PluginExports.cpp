/*
 * Exported plug-in functions that the installer script calls by name. Each one reads its arguments
 * from the installer's stack through CNsisStack, passes the work to a helper class and pushes the
 * result back, so the value pushed last is the one the script pops first. Values needed across
 * calls live in PluginState(). InitWindow saves the installer context there and makes the setup
 * window, and ShowWnd, ShowFinish and UninstallFin then run the message loop over that window
 * until a handler clears pluginRunFlag. Functions that may run before InitWindow, or in a silent
 * run, call StayLoaded themselves so their state outlives the call.
 */
#include "PluginExports.h"

#include <objbase.h>
#include <ole2.h>

#include <vector>

#include "FolderPageRestart.h"
#include "FolderPath.h"
#include "FolderRules.h"
#include "InstallFolder.h"
#include "InstallationList.h"
#include "InstallWnd.h"
#include "InstallerSubclass.h"
#include "MainProgramTerminator.h"
#include "NsisStack.h"
#include "PluginMessageLoop.h"
#include "PluginState.h"
#include "QuestionBox.h"
#include "RoomCheck.h"
#include "StagedCopy.h"
#include "StalePluginFolders.h"
#include "UninstallCleaner.h"
#include "UserLauncher.h"
#include "UnInstallWnd.h"
#include "UpdateProgressRelay.h"

namespace {

// The window is created at the origin with this size and then centred on screen.
const DWORD kSetupWindowStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
const int kSetupWindowWidth = 550;
const int kSetupWindowHeight = 359;

// The context is kept so that later calls and the windows can still reach the installer's stack
// and window after this call returns. GetSetupData, for one, builds its stack from the saved
// stackTop and stringSize.
void SaveInstallerContext(HWND hwndParent, int stringSize, TNsisStackEntry** stackTop, TNsisExtraParameters* extra)
{
    TPluginState& state = PluginState();
    state.stringSize = stringSize;
    state.stackTop = stackTop;
    state.extra = extra;
    state.nsisParentWindow = hwndParent;
}

// Keeps the DLL loaded between the installer's calls, so its windows survive them.
void StayLoaded(TNsisExtraParameters* extra)
{
    // When the installer passes no extra parameters or no callback, nothing is registered.
    if (extra == nullptr || extra->RegisterPluginCallback == nullptr) return;
    extra->RegisterPluginCallback(reinterpret_cast<HMODULE>(PluginState().moduleInstance), &PluginCallback);
}

// The four values are popped in this fixed order: mode, default folder, callback address, skin
// folder. Each folder is cut to the size of its kPluginPathChars buffer.
void PopInitArguments(CNsisStack& stack)
{
    TPluginState& state = PluginState();
    state.installerMode = static_cast<int>(stack.PopLong());
    stack.Pop(state.defaultInstallFolder, kPluginPathChars);
    state.scriptCallbackAddress = static_cast<int>(stack.PopLong());
    stack.Pop(state.skinFolder, kPluginPathChars);
}

// The title depends on the mode. If creation fails the handle stays null, and ShowWnd and the loop
// runner both check for that.
void CreateSetupWindow()
{
    CSetupWnd& window = CurrentSetupWindow();
    // One object holds one native window; a second InitWindow keeps the first.
    if (window.GetWindowHandle() != nullptr) return;
    LPCWSTR pstrTitle = IsInstallMode() ? L"安装Lumora" : L"卸载Lumora";
    if (window.Create(nullptr, pstrTitle, kSetupWindowStyle, 0, 0, 0, kSetupWindowWidth, kSetupWindowHeight) == nullptr)
        return;
    window.CenterWindow();
}

// The buffer is the installer's string size plus one, filled with zeros. A size of zero or less
// still gives two characters. The string is taken up to its first null.
std::wstring PopText(CNsisStack& stack, int stringSize)
{
    std::vector<wchar_t> text(static_cast<size_t>(stringSize > 0 ? stringSize : 1) + 1, L'\0');
    stack.Pop(text.data(), text.size());
    return text.data();
}

// Without a window nothing could clear the run flag: the loop would never end.
void RunLoopOverSetupWindow()
{
    if (CurrentSetupWindow().GetWindowHandle() == nullptr) return;
    RunPluginMessageLoop();
}

} // namespace

int nNsisPlugin = 0;

int fnNsisPlugin()
{
    return 42;
}

UINT_PTR PluginCallback(TNsisPluginMessage)
{
    return 0;
}

// The steps run in this order: save the context, stay loaded, hide the installer's window, pop the
// four arguments, start OLE and COM, make the window. KeepHidden runs once more only after a
// window was made.
NSIS_PLUGIN_FUNCTION(InitWindow)
{
    SaveInstallerContext(hwndParent, stringSize, stackTop, extra);
    StayLoaded(extra);
    CInstallerSubclass::KeepHidden(hwndParent);
    CNsisStack stack(stackTop, stringSize);
    PopInitArguments(stack);
    ::OleInitialize(nullptr);
    // The result of OleInitialize is ignored. If CoInitialize fails, no window is made, so a later
    // ShowWnd finds no handle and does nothing.
    if (FAILED(::CoInitialize(nullptr))) return;
    CreateSetupWindow();
    if (CurrentSetupWindow().GetWindowHandle() != nullptr) CInstallerSubclass::KeepHidden(hwndParent);
}

NSIS_PLUGIN_FUNCTION(ShowWnd)
{
    CSetupWnd& window = CurrentSetupWindow();
    if (window.GetWindowHandle() == nullptr) return;
    window.Show(true, true);
    RunLoopOverSetupWindow();
}

NSIS_PLUGIN_FUNCTION(StartInstall)
{
    // The one argument is popped and not kept. The Working phase makes a close wait for the work
    // to end.
    CNsisStack(stackTop, stringSize).Pop(nullptr, 0);
    PluginState().phase = SetupPhaseWorking;
    CInstallerSubclass::Attach(hwndParent);
}

NSIS_PLUGIN_FUNCTION(StartUnInstall)
{
    // All parameters are forwarded unchanged, so the uninstall start behaves exactly like the
    // install start.
    StartInstall(hwndParent, stringSize, variables, stackTop, extra);
}

NSIS_PLUGIN_FUNCTION(UninstallFin)
{
    // A close confirmed during the work only waited for its end, unless the
    // uninstall failed, which the user must still learn.
    if (!IsInstallMode() && PluginState().closeRequested && PluginState().uninstallStuckFile.empty() &&
        UnInstallWindow().GetWindowHandle() != nullptr) {
        ::DestroyWindow(UnInstallWindow().GetWindowHandle());
        return;
    }
    // In uninstall mode, when no close is pending or the uninstall failed, the window is told that
    // the work is done before the loop runs again.
    if (!IsInstallMode()) UnInstallWindow().SendWindowMessage(WM_INSTALLER_FINISHED, 0, 0);
    // The loop that ended earlier left the flag at 0. Without setting it back, the new loop would
    // stop after its first message.
    PluginState().pluginRunFlag = 1;
    RunLoopOverSetupWindow();
}

NSIS_PLUGIN_FUNCTION(ShowFinish)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring failure = PopText(stack, stringSize);
    TPluginState& state = PluginState();
    // The phase is set to Finished even when the function then returns, that is, in uninstall mode
    // or without an install window.
    state.phase = SetupPhaseFinished;
    if (!IsInstallMode() || InstallWindow().GetWindowHandle() == nullptr) return;
    // The user asked to leave while the files were written: the work is done,
    // unless it failed, which the user must still learn.
    if (state.closeRequested && failure.empty()) {
        ::DestroyWindow(InstallWindow().GetWindowHandle());
        return;
    }
    InstallWindow().ShowResult(failure.c_str());
    state.pluginRunFlag = 1;
    RunLoopOverSetupWindow();
    // The push happens only after the loop has ended, and only when the window set
    // chooseAnotherFolder. Otherwise nothing is pushed.
    if (state.chooseAnotherFolder) stack.Push(L"again");
}

NSIS_PLUGIN_FUNCTION(FolderPageOption)
{
    const TPluginState& state = PluginState();
    CNsisStack(stackTop, stringSize)
        .Push(CFolderPageRestart::Option(state.setupFlagMainPage, state.setupFlagAfterRun).c_str());
}

NSIS_PLUGIN_FUNCTION(OpenOnFolderPage)
{
    // Called before InitWindow: the choice must outlive this call.
    StayLoaded(extra);
    CNsisStack stack(stackTop, stringSize);
    // The popped text goes straight into the shared state, where the window reads it once it is
    // created.
    CFolderPageRestart::Apply(PopText(stack, stringSize), PluginState());
}

NSIS_PLUGIN_FUNCTION(SetRequiredSpace)
{
    // Called before InitWindow: the value must outlive this call.
    StayLoaded(extra);
    long kib = CNsisStack(stackTop, stringSize).PopLong();
    // A value of zero or less keeps the earlier value, which starts at the 100 MiB default. For
    // example, 2048 KiB becomes 2097152 bytes.
    if (kib > 0) PluginState().requiredFreeBytes = static_cast<ULONGLONG>(kib) * 1024;
}

NSIS_PLUGIN_FUNCTION(RestartMainProgram)
{
    CMainProgramTerminator::RestartClosedProgram();
}

NSIS_PLUGIN_FUNCTION(UserCancel)
{
    // Without an installer window nothing happens. Otherwise its Cancel button is enabled, and
    // then the cancel command is sent as if that button were clicked.
    if (hwndParent == nullptr) return;
    ::EnableWindow(::GetDlgItem(hwndParent, IDCANCEL), TRUE);
    ::SendMessageW(hwndParent, WM_COMMAND, IDCANCEL, 0);
}

// The script pops the after-run flag first.
NSIS_PLUGIN_FUNCTION(GetSetupData)
{
    // This uses the stack saved by InitWindow, not its own parameters, so InitWindow must have run
    // first. Both flags are bytes, so their decimal text fits easily in 16 characters.
    TPluginState& state = PluginState();
    CNsisStack stack(state.stackTop, state.stringSize);
    wchar_t number[16];
    wsprintfW(number, L"%d", static_cast<int>(state.setupFlagMainPage));
    stack.Push(number);
    // The after-run flag is pushed second, so it ends up on top.
    wsprintfW(number, L"%d", static_cast<int>(state.setupFlagAfterRun));
    stack.Push(number);
}

// A silent install shows no window, so InitWindow never kept the plug-in
// loaded: the program closed here must still be known when the install ends.
// Only the main program of the folder named is closed.
NSIS_PLUGIN_FUNCTION(LumoraTerminater)
{
    StayLoaded(extra);
    CNsisStack stack(stackTop, stringSize);
    // Trailing backslashes are removed, so "C:\X\" and "C:\X" name the same folder.
    CMainProgramTerminator::Run(CFolderPath::WithoutTrailingBackslashes(PopText(stack, stringSize)));
}

NSIS_PLUGIN_FUNCTION(ResolveFolder)
{
    CNsisStack stack(stackTop, stringSize);
    stack.Push(CInstallFolder::Resolve(PopText(stack, stringSize)).c_str());
}

NSIS_PLUGIN_FUNCTION(CheckRoom)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    long kib = stack.PopLong();
    // A size of zero or less falls back to the default of 100 MiB.
    ULONGLONG requiredBytes = kib > 0 ? static_cast<ULONGLONG>(kib) * 1024 : kDefaultRequiredFreeBytes;
    std::wstring refusal = CInstallFolder::Refusal(folder);
    // Room is checked only when the folder itself is acceptable. An empty result means both checks
    // passed.
    if (refusal.empty()) refusal = CRoomCheck::FailureText(folder, requiredBytes);
    stack.Push(refusal.c_str());
}

NSIS_PLUGIN_FUNCTION(CopyStagedFile)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring source = PopText(stack, stringSize);
    // The source is popped first, so the script must push the target before the source.
    const std::wstring target = PopText(stack, stringSize);
    stack.Push(CStagedCopy::Copy(source, target).c_str());
}

NSIS_PLUGIN_FUNCTION(RemoveOwnFiles)
{
    // The uninstall window, shown later, reads what was kept.
    StayLoaded(extra);
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    const std::wstring leftForLater = PopText(stack, stringSize);
    const std::wstring knownList = PopText(stack, stringSize);
    CUninstallCleaner cleaner(folder, leftForLater, knownList);
    cleaner.Run();
    TPluginState& state = PluginState();
    // The results are copied into the shared state for the uninstall window's last page. The kept
    // folder is recorded only when the cleaner reports that it kept the folder.
    state.uninstallStuckFile = cleaner.StuckFile();
    state.uninstallStuckError = cleaner.StuckError();
    state.uninstallStuckCount = cleaner.StuckCount();
    state.uninstallKeptFolder = cleaner.FolderKept() ? folder : std::wstring();
    stack.Push(cleaner.StuckFile().c_str());
}

NSIS_PLUGIN_FUNCTION(StartProgram)
{
    CNsisStack stack(stackTop, stringSize);
    CUserLauncher::Launch(PopText(stack, stringSize));
}

NSIS_PLUGIN_FUNCTION(UpdateRun)
{
    StayLoaded(extra);
    CNsisStack(stackTop, stringSize).Push(CUpdateProgressRelay::IsUpdateRun() ? L"1" : L"0");
}

// Section code calls these: a silent install has no progress bar to follow.
NSIS_PLUGIN_FUNCTION(UpdateProgress)
{
    StayLoaded(extra);
    long position = CNsisStack(stackTop, stringSize).PopLong();
    // The position is expected in the 0..30000 range of the installer's progress bar.
    CUpdateProgressRelay::ReportCopyProgress(static_cast<int>(position));
}

NSIS_PLUGIN_FUNCTION(UpdateInstalled)
{
    StayLoaded(extra);
    CUpdateProgressRelay::ReportInstalled();
}

NSIS_PLUGIN_FUNCTION(UpdateFailed)
{
    StayLoaded(extra);
    CUpdateProgressRelay::Stop();
}

NSIS_PLUGIN_FUNCTION(ShowUpdateFailure)
{
    CNsisStack stack(stackTop, stringSize);
    CUpdateProgressRelay::ShowFailure(PopText(stack, stringSize));
}

// Called first by the installer and the uninstaller: what earlier ones that
// were killed left in the temporary folder goes.
NSIS_PLUGIN_FUNCTION(RemoveStalePluginFolders)
{
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD chars = ::GetTempPathW(MAX_PATH + 1, temp);
    // A return of 0 means the call failed. A value above MAX_PATH is the size the path would need,
    // so it did not fit. Both cases skip the cleanup.
    if (chars == 0 || chars > MAX_PATH) return;
    HMODULE hModule = reinterpret_cast<HMODULE>(PluginState().moduleInstance);
    // The folder of this running plug-in is passed along with the temporary folder.
    CStalePluginFolders::RemoveFrom(temp, CStalePluginFolders::OwnFolder(hModule));
}

NSIS_PLUGIN_FUNCTION(CreateInstallFolder)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    std::wstring createdTop;
    DWORD error = CFolderRules::CreateWithRules(folder, createdTop);
    stack.Push(createdTop.c_str());
    // The error text is pushed last, so the script pops it before the outermost created folder.
    stack.Push(error == ERROR_SUCCESS ? L"" : CStagedCopy::ReasonFor(error, folder).c_str());
}

NSIS_PLUGIN_FUNCTION(RemoveEmptyFoldersUpTo)
{
    CNsisStack stack(stackTop, stringSize);
    std::wstring folder = CFolderPath::WithoutTrailingBackslashes(PopText(stack, stringSize));
    const std::wstring top = CFolderPath::WithoutTrailingBackslashes(PopText(stack, stringSize));
    // Nothing is removed unless the folder lies at or under the top folder, compared without
    // regard to case. For example, with top C:\A, the folder C:\AB is refused by the next check
    // because the match does not end at a backslash.
    if (top.empty() || folder.size() < top.size() || _wcsnicmp(folder.c_str(), top.c_str(), top.size()) != 0) return;
    if (folder.size() > top.size() && folder[top.size()] != L'\\') return;
    // A folder already gone (the installation folder, removed before) is passed.
    while (folder.size() >= top.size()) {
        if (!::RemoveDirectoryW(folder.c_str()) && ::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
        size_t cut = folder.find_last_of(L'\\');
        if (cut == std::wstring::npos) break;
        folder.erase(cut);
    }
}

NSIS_PLUGIN_FUNCTION(RemoveWorkFolder)
{
    CNsisStack stack(stackTop, stringSize);
    CUninstallCleaner::RemoveTree(PopText(stack, stringSize));
}

NSIS_PLUGIN_FUNCTION(WriteFailure)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    long kib = stack.PopLong();
    // When the size is zero or less, a room of 0 bytes is passed.
    stack.Push(CStagedCopy::WhyUnwritable(folder, kib > 0 ? static_cast<ULONGLONG>(kib) * 1024 : 0).c_str());
}

NSIS_PLUGIN_FUNCTION(RememberInstallation)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    const std::wstring version = PopText(stack, stringSize);
    const std::wstring earlierFolder = PopText(stack, stringSize);
    const std::wstring earlierVersion = PopText(stack, stringSize);
    const std::wstring createdTop = PopText(stack, stringSize);
    // The five values are popped in this order: folder, version, earlier folder, earlier version,
    // outermost created folder. A successful Remember pushes "".
    stack.Push(CInstallationList::Remember({ folder, version, createdTop }, earlierFolder, earlierVersion) ? L""
                                                                                                           : L"1");
}

NSIS_PLUGIN_FUNCTION(ForgetInstallation)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    std::wstring createdTop;
    CInstallationList::TInstallation next = CInstallationList::Forget(folder, createdTop);
    stack.Push(createdTop.c_str());
    stack.Push(next.version.c_str());
    // The next installation's folder is pushed last, so the script pops it first.
    stack.Push(next.folder.c_str());
}

NSIS_PLUGIN_FUNCTION(NewerInstalled)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    const std::wstring version = PopText(stack, stringSize);
    const std::wstring installed = CInstallationList::VersionOf(folder);
    // The installed version is pushed only when CompareVersions ranks it strictly above this
    // installer's version. An equal, older or unknown version gives "".
    bool bNewer = !installed.empty() && CInstallationList::CompareVersions(installed, version) > 0;
    stack.Push(bNewer ? installed.c_str() : L"");
}

NSIS_PLUGIN_FUNCTION(AskYesNo)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring question = PopText(stack, stringSize);
    HWND hOwner = CurrentSetupWindow().GetWindowHandle();
    // When no setup window exists, as in a silent run, the installer's window owns the box.
    if (hOwner == nullptr) hOwner = hwndParent;
    int answer = CQuestionBox::Ask(hOwner, question.c_str(), L"提示", MB_YESNO | MB_ICONQUESTION);
    stack.Push(answer == IDYES ? L"yes" : L"no");
}

NSIS_PLUGIN_FUNCTION(TakeOwnSubfolder)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    const std::wstring relative = PopText(stack, stringSize);
    // The result from CInstallFolder is pushed as it is; the same holds for the file variant
    // below.
    stack.Push(CInstallFolder::TakeOwnSubfolder(folder, relative).c_str());
}

NSIS_PLUGIN_FUNCTION(TakeOwnFile)
{
    CNsisStack stack(stackTop, stringSize);
    const std::wstring folder = PopText(stack, stringSize);
    const std::wstring relative = PopText(stack, stringSize);
    stack.Push(CInstallFolder::TakeOwnFile(folder, relative).c_str());
}
