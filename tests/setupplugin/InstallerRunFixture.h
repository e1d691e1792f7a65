// The real installer made by makensis, run as a user runs it: clicked through
// its skinned windows with real mouse input, silently, over a running earlier
// installation, into folders it cannot use, and uninstalled again. What its
// tests share: where the skin puts things, the states they wait for, the
// files and entries an installation leaves, and the fixture that starts every
// test on a machine with none of them.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SetupDriver.h"

namespace installer_run {

const wchar_t kInstallTitle[] = L"安装Lumora";
const wchar_t kUninstallTitle[] = L"卸载Lumora";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const DWORD kInstallWaitMs = 60000;
// The limit for an uninstall to end, its last copy included, which first has
// to start from the temporary folder (a limit, not a speed to meet).
const DWORD kUninstallEndMs = 60000;
const DWORD kFailureExitCode = 2;
// A silent install refused because its folder holds a newer version.
const DWORD kDowngradeExitCode = 3;

// The files an installation holds, relative to its folder.
const wchar_t* const kProgramFiles[] = { L"lumora.exe", L"lumoraupd.exe", L"Uprelay.exe", L"skin\\skin.sk",
                                         L"html\\err.html" };

// Where the skin puts things, in client coordinates of the 550 x 359 windows.
struct TPoint
{
    int x;
    int y;
};
const TPoint kCloseButton = { 534, 16 };
const TPoint kQuickInstall = { 275, 269 };
const TPoint kQuickInstallEdge = { 202, 260 };
const TPoint kAgree = { 47, 327 };
const TPoint kLicenceLink = { 190, 327 };
const TPoint kCustomLink = { 440, 327 };
const TPoint kLicenceBack = { 480, 331 };
const TPoint kLicenceBackEdge = { 436, 322 };
const TPoint kStart = { 440, 319 };
const TPoint kStartEdge = { 376, 310 };
const TPoint kAfterRun = { 47, 148 };
const RECT kAfterRunBox = { 40, 141, 55, 156 };
const TPoint kChangePath = { 478, 86 };
// The folder field of the custom page.
const RECT kPathField = { 40, 72, 438, 100 };
const TPoint kProgressBar = { 44, 206 };
const TPoint kFinish = { 275, 317 };
const TPoint kFinishEdge = { 202, 308 };
const TPoint kChooseAgain = { 80, 302 };
const TPoint kUninstallButton = { 275, 307 };
const TPoint kUninstallButtonEdge = { 202, 298 };

const COLORREF kButton = RGB(0xF2, 0x9A, 0x1D);
const COLORREF kButtonHot = RGB(0xF7, 0xB0, 0x4A);
const COLORREF kButtonDisabled = RGB(0x9A, 0xA7, 0xB2);
const COLORREF kBackground = RGB(0x1D, 0x5F, 0x96);
const COLORREF kProgressBack = RGB(0x3F, 0x7C, 0xAF);

std::wstring SetupExe();
// The installer of the next version the build makes for the update journey.
std::wstring NewerSetupExe();

bool Exists(const std::wstring& path);
std::vector<char> ReadAll(const std::wstring& path);
void WriteText(const std::wstring& path, const char* pstrText);

// Every file under a folder, by its path relative to the folder, with its bytes.
using TFolderSnapshot = std::map<std::wstring, std::vector<char>>;

TFolderSnapshot SnapshotOf(const std::wstring& folder);
void ExpectSameFiles(const TFolderSnapshot& expected, const TFolderSnapshot& actual);

// Everything under a folder: its path relative to the folder (folders end
// with a backslash, so an empty one counts too) and its last write, so a
// folder or file written again under an earlier name counts as new.
using TFolderListing = std::set<std::pair<std::wstring, ULONGLONG>>;

TFolderListing ListingOf(const std::wstring& folder);
ULONGLONG LastWriteOfFile(const std::wstring& path);
std::wstring TempFolder();
// pstrSpared: names starting with it are not counted.
void ExpectNothingNewIn(const std::wstring& folder, const TFolderListing& before, const wchar_t* pstrSpared = nullptr);

// The copy of itself an uninstaller runs from when started without its folder
// (here, the one that removes the uninstaller's file after the uninstall) is
// the framework's, left to be deleted when Windows restarts.
const wchar_t kUninstallerCopyPrefix[] = L"~nsu";

// Dialog windows of a process on the screen: the installer's own boxes.
size_t VisibleDialogsOf(DWORD pid);

// A file another program holds open: it can be read, never written, moved or deleted.
class CHeldFile
{
public:
    explicit CHeldFile(const std::wstring& path)
    {
        m_hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    }
    ~CHeldFile() { Release(); }
    void Release()
    {
        if (IsHeld()) ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile;
};

std::wstring ShellFolder(int csidl);
std::wstring ReadRegString(HKEY root, LPCWSTR key, LPCWSTR value);
bool KeyExists(HKEY root, LPCWSTR key);

// A lumora.exe started from this folder runs and shows its main window.
bool MainProgramShowsFrom(const std::wstring& folder);

// The folder a folder browser has selected, as its tree shows it: the item's
// name under its parent's.
std::wstring BrowserSelection(HWND hBrowser);
// Selects a folder of drive C: in a folder browser as clicks in its tree
// would: the drive is opened where the desktop shows it, then the folder.
bool SelectInBrowser(HWND hBrowser, const std::wstring& folderOfC);
// Opens the folder browser with the browse button, chooses a folder of C:
// there and confirms it, by clicks.
void ChooseInBrowser(const CSetupDriver& driver, const std::wstring& folderOfC);

bool IsButtonAt(const CSetupDriver& driver, TPoint pt);
bool WaitForButton(const CSetupDriver& driver, TPoint pt);
// The page of the folder, its start button there whether or not it can be pressed.
bool WaitForFolderPage(const CSetupDriver& driver);
// One click, then the button gives way to the page it leads to. The window
// paints that page before the installer takes over, so a loaded machine makes
// the change slow, never lost.
bool PressButton(const CSetupDriver& driver, TPoint pt, TPoint edge);
// One click on the close button, then its prompt.
HWND ClickCloseForPrompt(const CSetupDriver& driver);
// Clicks a check box until what it controls shows the wanted state. The state
// is read before every click, so a click that was slow to show is never undone
// by the next one; a lost click is simply given again.
bool ToggleUntil(const CSetupDriver& driver, TPoint pt, const std::function<bool()>& shown);
// Waits for the state while watching the installer's process: none of the
// installer's own windows (its pages or boxes) may show meanwhile, not even
// for a moment.
bool WaitWatchingForStockWindows(const CSetupDriver& driver, const std::function<bool()>& reached, DWORD timeoutMs);
// The installing page: its bar, empty or moving.
bool WaitForProgressPage(const CSetupDriver& driver);

// Writes the files a user keeps, in folders named as the programs name theirs
// and beside them, into the folder; what it wrote.
TFolderSnapshot PutUserFiles(const std::wstring& folder);

// What the page of the folder shows: the folder field, the "after run" box,
// and whether its start button can be pressed.
struct TFolderPageLook
{
    std::vector<COLORREF> field;
    std::vector<COLORREF> afterRun;
    bool bStartEnabled;
};

TFolderPageLook FolderPageLookOf(const CSetupDriver& driver);

class InstallerRunTest : public ::testing::Test
{
protected:
    // An installer a failed test left open would answer the next test's clicks.
    void SetUp() override { RemoveEverythingLeft(); }
    void TearDown() override { RemoveEverythingLeft(); }

    // The programs a test starts, directly or through one another: the
    // installer, the uninstaller, the main program, which starts the updater,
    // which starts the finisher, which may start the program again. The
    // updater the program starts once its window shows may be on its way while
    // the program is killed, and live on in the folder after it; an
    // uninstaller that does not end holds its own file there. So they are
    // killed until a look finds none of them and the folders they ran from
    // could be removed: a folder left with part of an installation in it
    // would take the next test's install into a folder of its own inside it.
    static void RemoveEverythingLeft();

    // The uninstaller runs as uninst.exe from its folder, or from a copy of
    // itself under the temporary folder, whose name depends on the version
    // of the framework that made it.
    static constexpr const wchar_t* kStartedPrograms[] = { L"LumoraSetup.exe", L"uninst.exe", L"Un.exe",
                                                           L"Un_A.exe",        L"Au_.exe",    L"lumoraupd.exe",
                                                           L"Uprelay.exe",     L"lumora.exe" };

    // True when none of them was running.
    static bool KillStartedPrograms();

    // A second folder some tests install into.
    static constexpr const wchar_t* kOtherFolder = L"C:\\LumoraRun";

    // A folder whose path holds spaces and Chinese characters.
    static std::wstring TargetParent() { return L"C:\\Lumora 测试"; }
    static std::wstring Target() { return TargetParent() + L"\\程序 文件"; }

    static void Cleanup();

    // The uninstall entry's command: the uninstaller named with its folder.
    static std::wstring UninstallCommand(const std::wstring& folder);

    // A caller that adds /S to the entry's command, before the folder, and
    // waits for the uninstaller: its exit code is the uninstall's result.
    static DWORD UninstallSilentlyAndWait(const std::wstring& folder);

    static DWORD RunSilent(const std::wstring& arguments);

    // Every file of an installation is there, byte for byte the program's.
    static void ExpectCompleteInstallation(const std::wstring& folder);

    static void ExpectEntries(const std::wstring& folder);

    // icon: "<file>,<index>" of the icon the shortcut shows.
    static void ReadShortcut(const std::wstring& link, std::wstring& program, std::wstring& start,
                             std::wstring* pIcon = nullptr);

    static void ExpectNothingOf(const std::wstring& folder);

    // What the four programs leave in their folder and the registry while used.
    static void LeaveTracesOfUse(const std::wstring& folder);

    // The installer removes the files it replaced last, and tries for a few
    // seconds while one of them is held: the install stays at work meanwhile.
    static CHeldFile HoldInReplacedFiles();

    // Starts lumora.exe from the folder and waits for its main window.
    static void StartMainProgram(const std::wstring& folder);

    // Starts the installer with these arguments, goes to the page of the
    // folder (through the custom link, unless the window opens there), notes
    // what it shows and closes the installer as a user does.
    // settled: the look the page is waited for, within the time limit, since it
    // may show before it has painted its field and judged the room.
    static void LookAtFolderPage(const std::wstring& arguments, bool bOpensThere, TFolderPageLook& look,
                                 const std::function<bool(const TFolderPageLook&)>& settled = nullptr);

    static void OpenInstallWindow(CSetupDriver& driver, const std::wstring& folder);

    // The quick install into a folder that cannot be used: the custom page
    // comes instead of the copy, with the reason and its start greyed; the
    // user then closes the installer.
    static void QuickInstallIsRefusedOnThePage(const std::wstring& folder, const wchar_t* pstrShot);

    // bAsEntryNames: started as the uninstall entry and shortcut start it, from
    // its folder; else as a user double-clicks it, through a copy of itself.
    static void UninstallByClicks(const std::wstring& folder, const wchar_t* pstrShotPrefix, bool bAsEntryNames);

    static bool UninstallerCopiesEnded();
};

} // namespace installer_run
