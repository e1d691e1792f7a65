/*
 * Helpers for the installer run tests, in four groups. Files and folders become snapshots
 * (contents) and listings (write times) taken before an action and compared after it. Registry
 * values, shortcuts and a process's visible dialogs are read back. The setup window is driven
 * through CSetupDriver by clicking known points and waiting on pixel colours there. The folder
 * browser of another process is searched through its tree view. The fixture methods run silent and
 * clicked installs and uninstalls, check what an installation left, and clear the target folders,
 * the uninstall key, the Run value and the shortcuts so that each test starts from nothing.
 */
#include "InstallerRunFixture.h"

#include <objbase.h>
#include <shlobj.h>

#include <commctrl.h>

#include "RemoveTree.h"
#include "TestProcesses.h"

namespace installer_run {

// The path is fixed at build time by a macro, and NewerSetupExe below gives the second installer
// build the same way.
std::wstring SetupExe()
{
    return LUMORA_SETUP_EXE;
}

std::wstring NewerSetupExe()
{
    return LUMORA_NEWER_SETUP_EXE;
}

// Any attributes count, so this is true for a folder as well as a file; a path whose attributes
// cannot be read for any reason reads as absent.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The whole file is read with one ReadFile call, sized beforehand by GetFileSizeEx.
std::vector<char> ReadAll(const std::wstring& path)
{
    std::vector<char> bytes;
    // The wide sharing flags let it read a file that the installer or the program still holds
    // open, even for writing or deleting.
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives an empty vector, the same as an empty file;
    // ExpectCompleteInstallation relies on this to treat both as missing content.
    if (hFile == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(hFile, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A zero-length file skips the read, since there is nothing to fill.
    if (!bytes.empty()) ::ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(hFile);
    return bytes;
}

namespace {

// Calls `visit` for everything under a folder, folders before what they hold,
// with its path relative to the folder (a folder's ends with a backslash).
void WalkFolder(const std::wstring& folder, const std::wstring& relative,
                const std::function<void(const std::wstring&, const WIN32_FIND_DATAW&)>& visit)
{
    WIN32_FIND_DATAW found = {};
    // The pattern is the folder, the relative path and a star: for the folder C:\X, the top level
    // lists "C:\X\*" and its subfolder skin lists "C:\X\skin\*".
    HANDLE hFind = ::FindFirstFileW((folder + L"\\" + relative + L"*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) {
        // A folder that is there but cannot be read would look empty.
        const DWORD error = ::GetLastError();
        // A folder that is not there is simply empty; any other error fails the test, so an
        // unreadable folder cannot pass as unchanged.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            ADD_FAILURE() << "cannot list " << testing::PrintToString(folder + L"\\" + relative) << ": error " << error;
        return;
    }
    do {
        std::wstring name = found.cFileName;
        // These two entries are the folder itself and its parent; following them would never end.
        if (name == L"." || name == L"..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            visit(relative + name, found);
            continue;
        }
        // A folder is visited under its name with a trailing backslash, e.g. "skin\", before the
        // recursion visits "skin\skin.sk".
        visit(relative + name + L"\\", found);
        WalkFolder(folder, relative + name + L"\\", visit);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
}

} // namespace

// Holds only files, keyed by relative path and mapped to their bytes. Folders are left out, so a
// folder that appears or goes empty makes no difference to ExpectSameFiles.
TFolderSnapshot SnapshotOf(const std::wstring& folder)
{
    TFolderSnapshot snapshot;
    WalkFolder(folder, std::wstring(), [&](const std::wstring& relative, const WIN32_FIND_DATAW& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            snapshot[relative] = ReadAll(folder + L"\\" + relative);
    });
    return snapshot;
}

// Reports every difference rather than the first: a file gone, a file whose bytes changed, and a
// file that was not there before.
void ExpectSameFiles(const TFolderSnapshot& expected, const TFolderSnapshot& actual)
{
    for (const auto& file : expected) {
        auto it = actual.find(file.first);
        if (it == actual.end()) {
            ADD_FAILURE() << "gone: " << testing::PrintToString(file.first);
            continue;
        }
        EXPECT_TRUE(it->second == file.second) << "changed: " << testing::PrintToString(file.first);
    }
    for (const auto& file : actual) {
        if (expected.count(file.first) == 0) ADD_FAILURE() << "new: " << testing::PrintToString(file.first);
    }
}

namespace {

// Joins the two 32-bit halves of the FILETIME into one count, so listings can compare write times
// with ==.
ULONGLONG LastWriteOf(const WIN32_FIND_DATAW& found)
{
    return (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
}

} // namespace

// Unlike a snapshot, this lists folders too (with their trailing backslash) and keeps only each
// entry's last write time, not its contents.
TFolderListing ListingOf(const std::wstring& folder)
{
    TFolderListing listing;
    WalkFolder(folder, std::wstring(), [&](const std::wstring& relative, const WIN32_FIND_DATAW& found) {
        listing.emplace(relative, LastWriteOf(found));
    });
    return listing;
}

// Gives 0 when the path cannot be queried, which no real write time equals.
ULONGLONG LastWriteOfFile(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// GetTempPathW's path ends with a backslash, which ExpectNothingNewIn relies on when it joins the
// folder and a relative path.
std::wstring TempFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, path);
    return path;
}

// An entry counts as old only if both its path and its write time match the earlier listing, so a
// file rewritten in place is reported as well. pstrSpared skips by prefix of the relative path:
// "abc" spares both "abc\x.txt" and "abcd.tmp".
void ExpectNothingNewIn(const std::wstring& folder, const TFolderListing& before, const wchar_t* pstrSpared)
{
    for (const auto& entry : ListingOf(folder)) {
        if (before.count(entry) != 0) continue;
        if (pstrSpared != nullptr && entry.first.compare(0, wcslen(pstrSpared), pstrSpared) == 0) continue;
        // No separator is added here, so the message's path is whole only for a folder that ends
        // with a backslash, as TempFolder's does.
        ADD_FAILURE() << "left behind: " << testing::PrintToString(folder + entry.first);
    }
}

namespace {

// Carries the process id into the EnumWindows callback and the count back out through its LPARAM.
struct TDialogCount
{
    DWORD pid;
    size_t count;
};

BOOL CALLBACK CountVisibleDialog(HWND hWnd, LPARAM lParam)
{
    TDialogCount* pCount = reinterpret_cast<TDialogCount*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    // "#32770" is the standard dialog class, which message boxes use; only visible ones of the
    // given process count.
    if (pid == pCount->pid && wcscmp(className, L"#32770") == 0 && ::IsWindowVisible(hWnd)) pCount->count++;
    // TRUE keeps the enumeration going, so every top-level window is looked at.
    return TRUE;
}

} // namespace

// EnumWindows visits top-level windows only, so a dialog nested as a child window is not counted.
size_t VisibleDialogsOf(DWORD pid)
{
    TDialogCount count = { pid, 0 };
    ::EnumWindows(&CountVisibleDialog, reinterpret_cast<LPARAM>(&count));
    return count.count;
}

// Creates or truncates the file and writes the text without its terminating zero. It does nothing
// if the file cannot be created, e.g. when its folder is missing, which is why PutUserFiles makes
// the folders first.
void WriteText(const std::wstring& path, const char* pstrText)
{
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(hFile, pstrText, static_cast<DWORD>(strlen(pstrText)), &written, nullptr);
    ::CloseHandle(hFile);
}

// An empty string comes back when the folder cannot be found, since the buffer starts zeroed.
std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring ReadRegString(HKEY root, LPCWSTR key, LPCWSTR value)
{
    wchar_t text[1024] = {};
    // One character less than the buffer is offered, so the last one stays zero and the text ends
    // even at full length.
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return L"<none>";
    return text;
}

// The key is opened for reading, so a key that exists but cannot be read counts as absent.
bool KeyExists(HKEY root, LPCWSTR key)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(root, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    ::RegCloseKey(hKey);
    return true;
}

namespace {

// The process id goes in and bFound comes out through the EnumWindows LPARAM.
struct TMainWindowSearch
{
    DWORD pid;
    bool bFound;
};

BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam)
{
    TMainWindowSearch* pSearch = reinterpret_cast<TMainWindowSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    // A window counts as the main one when it belongs to the process, carries a window property
    // named "lumora" and is visible; returning FALSE stops the enumeration at the first such
    // window.
    if (pid != pSearch->pid || ::GetPropW(hWnd, L"lumora") == nullptr || !::IsWindowVisible(hWnd)) return TRUE;
    pSearch->bFound = true;
    return FALSE;
}

} // namespace

// Waits up to 30 seconds. Processes are matched by their full image path, ignoring case, so a
// lumora.exe started from another folder never counts.
bool MainProgramShowsFrom(const std::wstring& folder)
{
    const std::wstring image = folder + L"\\lumora.exe";
    return CSetupDriver::WaitUntil(
        [&image]() {
            for (const RunningProcess& process : ProcessesNamed(L"lumora.exe")) {
                if (_wcsicmp(process.image.c_str(), image.c_str()) != 0) continue;
                TMainWindowSearch search = { process.id, false };
                ::EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
                if (search.bFound) return true;
            }
            return false;
        },
        30000);
}

namespace {

// EnumChildWindows also visits nested children, so the tree view is found at any depth; FALSE
// stops at the first one.
BOOL CALLBACK FindTreeView(HWND hWnd, LPARAM lParam)
{
    wchar_t className[32] = {};
    ::GetClassNameW(hWnd, className, 32);
    if (wcscmp(className, WC_TREEVIEWW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// The text of a tree item of another process: the item record and its text
// buffer must live in that process.
std::wstring TreeItemText(HWND hTree, HTREEITEM hItem)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hTree, &pid);
    // Opening the process needs rights to allocate, write and read its memory; without them the
    // text is empty.
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (hProcess == nullptr) return std::wstring();
    const size_t kChars = MAX_PATH;
    BYTE* pRemote = static_cast<BYTE*>(
        ::VirtualAllocEx(hProcess, nullptr, sizeof(TVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    std::wstring text;
    if (pRemote != nullptr) {
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        // pszText holds an address in the other process, which is where the tree control writes;
        // the local copy of the item only carries that address there.
        item.pszText = reinterpret_cast<LPWSTR>(pRemote + sizeof(TVITEMW));
        item.cchTextMax = static_cast<int>(kChars);
        // This has one character more than is read back, and that character stays zero, so the
        // text ends even if the control fills all MAX_PATH characters.
        wchar_t buffer[MAX_PATH + 1] = {};
        // The record is written first, then the control fills the text in its own process, then
        // the text is read back from the remote address; a failure at any step leaves the text
        // empty.
        if (::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), nullptr) &&
            ::SendMessageW(hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pRemote)) &&
            ::ReadProcessMemory(hProcess, item.pszText, buffer, kChars * sizeof(wchar_t), nullptr))
            text = buffer;
        ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    ::CloseHandle(hProcess);
    return text;
}

} // namespace

// Returns "parent|item" for the selected item: parent text "P" and item "Q" give "P|Q", an item at
// the root gives "|Q", and no tree or no selection gives an empty string.
std::wstring BrowserSelection(HWND hBrowser)
{
    HWND hTree = nullptr;
    ::EnumChildWindows(hBrowser, &FindTreeView, reinterpret_cast<LPARAM>(&hTree));
    if (hTree == nullptr) return std::wstring();
    HTREEITEM hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (hItem == nullptr) return std::wstring();
    HTREEITEM hParent = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(hTree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(hItem)));
    std::wstring parent = hParent != nullptr ? TreeItemText(hTree, hParent) : std::wstring();
    return parent + L"|" + TreeItemText(hTree, hItem);
}

namespace {

// The item under hParent whose text holds this part, looked for among the
// items a user sees on opening hParent, and among theirs down to the depth.
HTREEITEM FindBrowserItem(HWND hTree, HTREEITEM hParent, const std::wstring& part, int depth)
{
    // Wraps TVM_GETNEXTITEM, whose relation picks the child, the next sibling or the root.
    auto next = [hTree](UINT relation, HTREEITEM hItem) {
        return reinterpret_cast<HTREEITEM>(
            ::SendMessageW(hTree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(hItem)));
    };
    // With no parent the search starts at the root items.
    HTREEITEM hFirst = hParent != nullptr ? next(TVGN_CHILD, hParent) : next(TVGN_ROOT, nullptr);
    for (HTREEITEM hItem = hFirst; hItem != nullptr; hItem = next(TVGN_NEXT, hItem)) {
        // A substring match, so "(C:)" finds a drive item whose text merely contains it.
        if (TreeItemText(hTree, hItem).find(part) != std::wstring::npos) return hItem;
    }
    // Every item at one level is checked before any is opened: with depth 2 from the root, the
    // roots come first, then each root's children, then their children.
    if (depth == 0) return nullptr;
    // Each item searched below is left opened in the browser.
    for (HTREEITEM hItem = hFirst; hItem != nullptr; hItem = next(TVGN_NEXT, hItem)) {
        // Opening an item fills in its children.
        ::SendMessageW(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hItem));
        if (HTREEITEM hFound = FindBrowserItem(hTree, hItem, part, depth - 1)) return hFound;
    }
    return nullptr;
}

} // namespace

// Looks for the item holding "(C:)" at most two levels below the roots, opens it, and looks for
// folderOfC among its direct children only, so the folder must lie directly on C:. Any missing
// step gives false, so a caller can retry until the tree has filled in.
bool SelectInBrowser(HWND hBrowser, const std::wstring& folderOfC)
{
    HWND hTree = nullptr;
    ::EnumChildWindows(hBrowser, &FindTreeView, reinterpret_cast<LPARAM>(&hTree));
    if (hTree == nullptr) return false;
    HTREEITEM hDrive = FindBrowserItem(hTree, nullptr, L"(C:)", 2);
    if (hDrive == nullptr) return false;
    ::SendMessageW(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hDrive));
    HTREEITEM hFolder = FindBrowserItem(hTree, hDrive, folderOfC, 0);
    // The substring match could pick e.g. "LumoraRunX" for "LumoraRun"; the final comparison needs
    // the exact text, under the exact drive item, to be the selection.
    return hFolder != nullptr &&
        ::SendMessageW(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hFolder)) != FALSE &&
        BrowserSelection(hBrowser) == TreeItemText(hTree, hDrive) + L"|" + folderOfC;
}

// Clicks the browse button, selects the folder, answers OK and waits up to 10 seconds for the
// browser to go; a failed assertion returns early and leaves the browser open.
void ChooseInBrowser(const CSetupDriver& driver, const std::wstring& folderOfC)
{
    driver.Click(kChangePath.x, kChangePath.y);
    HWND hBrowser = driver.WaitForPrompt();
    ASSERT_NE(hBrowser, nullptr);
    ASSERT_TRUE(
        CSetupDriver::WaitUntil([&]() { return SelectInBrowser(hBrowser, folderOfC); }, CSetupDriver::kStateWaitMs));
    driver.AnswerPrompt(hBrowser, IDOK);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hBrowser); }, 10000));
}

bool IsButtonAt(const CSetupDriver& driver, TPoint pt)
{
    // The hot colour counts too, so a button under the pointer is still a button; the disabled
    // colour does not count.
    COLORREF color = driver.PixelAt(pt.x, pt.y);
    return CSetupDriver::ColorNear(color, kButton) || CSetupDriver::ColorNear(color, kButtonHot);
}

bool WaitForButton(const CSetupDriver& driver, TPoint pt)
{
    return CSetupDriver::WaitUntil([&]() { return IsButtonAt(driver, pt); }, CSetupDriver::kStateWaitMs);
}

// The start edge may show the disabled colour as well, so a folder page that offers no start, e.g.
// for a volume without room, is still reached.
bool WaitForFolderPage(const CSetupDriver& driver)
{
    return CSetupDriver::WaitUntil(
        [&]() {
            return IsButtonAt(driver, kStartEdge) ||
                CSetupDriver::ColorNear(driver.PixelAt(kStartEdge.x, kStartEdge.y), kButtonDisabled);
        },
        CSetupDriver::kStateWaitMs);
}

// Success means only that the button's edge stopped looking like a button, i.e. the page changed;
// it says nothing about what the page became.
bool PressButton(const CSetupDriver& driver, TPoint pt, TPoint edge)
{
    driver.Click(pt.x, pt.y);
    return CSetupDriver::WaitUntil([&]() { return !IsButtonAt(driver, edge); }, CSetupDriver::kStateWaitMs);
}

HWND ClickCloseForPrompt(const CSetupDriver& driver)
{
    driver.Click(kCloseButton.x, kCloseButton.y);
    // Gives null when no question box shows within kStateWaitMs.
    return driver.WaitForPrompt(CSetupDriver::kStateWaitMs);
}

// Checks before each click, so a state already shown takes no click; otherwise it clicks and gives
// the state 3 seconds to show before clicking again, until kStateWaitMs have passed. If the first
// click is lost, a second follows 3 seconds later.
bool ToggleUntil(const CSetupDriver& driver, TPoint pt, const std::function<bool()>& shown)
{
    const ULONGLONG deadline = ::GetTickCount64() + CSetupDriver::kStateWaitMs;
    do {
        if (shown()) return true;
        driver.Click(pt.x, pt.y);
        if (CSetupDriver::WaitUntil(shown, 3000)) return true;
    } while (::GetTickCount64() < deadline);
    return shown();
}

// Counts the installer's visible dialogs at every poll and keeps the highest count; any dialog
// seen fails the test, yet the wait's own result is still returned. A dialog that shows and goes
// between two polls is not seen.
bool WaitWatchingForStockWindows(const CSetupDriver& driver, const std::function<bool()>& reached, DWORD timeoutMs)
{
    const DWORD pid = driver.ProcessId();
    size_t seen = 0;
    bool bReached = CSetupDriver::WaitUntil(
        [&]() {
            size_t now = VisibleDialogsOf(pid);
            if (now > seen) seen = now;
            return reached();
        },
        timeoutMs);
    EXPECT_EQ(seen, 0u) << "a window of the installer's own showed";
    return bReached;
}

bool WaitForProgressPage(const CSetupDriver& driver)
{
    return CSetupDriver::WaitUntil(
        [&]() {
            // Either the bar's background colour or the button colour at that point counts as the
            // progress page.
            COLORREF color = driver.PixelAt(kProgressBar.x, kProgressBar.y);
            return CSetupDriver::ColorNear(color, kProgressBack) || CSetupDriver::ColorNear(color, kButton);
        },
        CSetupDriver::kStateWaitMs);
}

namespace {

// The files a user keeps, in folders named as the programs name theirs, and
// beside them.
const std::map<std::wstring, const char*> kUserFiles = {
    { L"notes.txt", "my notes" },
    { L"Log\\diary.txt", "dear diary" },
    { L"cache\\keep.txt", "keep this" },
    { L"plugins\\myplugin.txt", "a plug-in of mine" },
    { L"html\\index.html", "<p>my page</p>" },
    { L"skin\\myskin.txt", "my skin" },
    { L"~lumora.old\\photo.jpg", "a photo" },
    { L"~lumora.new\\page.html", "another page" },
};

} // namespace

// Each path has at most one folder in it, made before its file. The snapshot returned holds
// exactly the bytes written, in the form SnapshotOf gives, so ExpectSameFiles can compare it with
// the folder later.
TFolderSnapshot PutUserFiles(const std::wstring& folder)
{
    TFolderSnapshot snapshot;
    for (const auto& file : kUserFiles) {
        size_t cut = file.first.find(L'\\');
        ::CreateDirectoryW(folder.c_str(), nullptr);
        if (cut != std::wstring::npos)
            ::CreateDirectoryW((folder + L"\\" + file.first.substr(0, cut)).c_str(), nullptr);
        WriteText(folder + L"\\" + file.first, file.second);
        // Like WriteText, the text is kept without its terminating zero, matching what ReadAll
        // will read back.
        snapshot[file.first] = std::vector<char>(file.second, file.second + strlen(file.second));
    }
    return snapshot;
}

TFolderPageLook FolderPageLookOf(const CSetupDriver& driver)
{
    // A look is the pictures of the path field and of the "after run" box and whether the start
    // button looks enabled; tests compare looks field by field with ==.
    return { driver.Capture(kPathField), driver.Capture(kAfterRunBox), IsButtonAt(driver, kStartEdge) };
}

void InstallerRunTest::RemoveEverythingLeft()
{
    const bool bGone = CSetupDriver::WaitUntil(
        []() {
            // Whether programs ran is taken before Cleanup, so success needs a round that starts
            // with none running: a round that had to kill one is followed by another cleanup once
            // it has exited.
            const bool bNoneRan = KillStartedPrograms();
            Cleanup();
            return bNoneRan && !Exists(TargetParent()) && !Exists(kOtherFolder);
        },
        kInstallWaitMs);
    EXPECT_TRUE(bGone) << "a program a test started keeps running from its folder";
}

// True only if none of the started programs was running when checked. A kill may take a while to
// take effect, so callers repeat this inside WaitUntil until it comes back true.
bool InstallerRunTest::KillStartedPrograms()
{
    bool bNoneRan = true;
    for (LPCWSTR pstrName : kStartedPrograms) {
        if (ProcessesNamed(pstrName).empty()) continue;
        bNoneRan = false;
        KillProcessesNamed(pstrName);
    }
    return bNoneRan;
}

void InstallerRunTest::Cleanup()
{
    // Every step ignores its failure, so cleaning up when nothing was installed is harmless;
    // RemoveDirectoryW below removes the menu folder only once it is empty.
    for (const std::wstring& target : { TargetParent(), std::wstring(kOtherFolder) }) RemoveTree(target);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey);
    HKEY hRun = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &hRun) == ERROR_SUCCESS) {
        ::RegDeleteValueW(hRun, L"LUMORA");
        ::RegCloseKey(hRun);
    }
    ::DeleteFileW((ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk").c_str());
    std::wstring menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Lumora";
    ::DeleteFileW((menu + L"\\Lumora.lnk").c_str());
    ::DeleteFileW((menu + L"\\卸载Lumora.lnk").c_str());
    ::RemoveDirectoryW(menu.c_str());
}

std::wstring InstallerRunTest::UninstallCommand(const std::wstring& folder)
{
    return L"\"" + folder + L"\\uninst.exe\" _?=" + folder;
}

DWORD InstallerRunTest::UninstallSilentlyAndWait(const std::wstring& folder)
{
    CSetupDriver driver;
    // /S comes before "_?="; a start that fails gives the same -1 that the tests read as "did not
    // end".
    if (!driver.Start(L"\"" + folder + L"\\uninst.exe\" /S _?=" + folder)) return static_cast<DWORD>(-1);
    return driver.WaitForExit(kInstallWaitMs);
}

DWORD InstallerRunTest::RunSilent(const std::wstring& arguments)
{
    CSetupDriver driver;
    // The arguments follow /S: "/D=C:\X" gives "\"<setup>\" /S /D=C:\X".
    if (!driver.Start(L"\"" + SetupExe() + L"\" /S " + arguments)) return static_cast<DWORD>(-1);
    return driver.WaitForExit(kInstallWaitMs);
}

void InstallerRunTest::ExpectCompleteInstallation(const std::wstring& folder)
{
    for (const wchar_t* pstrFile : kProgramFiles) {
        std::vector<char> installed = ReadAll(folder + L"\\" + pstrFile);
        std::vector<char> built = ReadAll(std::wstring(LUMORA_TEST_BIN_DIR) + L"\\" + pstrFile);
        // A build lacking a file stops the check at once, since comparing with an empty file would
        // prove nothing.
        ASSERT_FALSE(built.empty()) << "the build lacks " << testing::PrintToString(std::wstring(pstrFile));
        EXPECT_TRUE(installed == built) << "differs: " << testing::PrintToString(std::wstring(pstrFile)) << " size "
                                        << installed.size();
    }
    EXPECT_FALSE(ReadAll(folder + L"\\uninst.exe").empty());
    // The two unpacking folders must be gone once the install is complete.
    EXPECT_FALSE(Exists(folder + L"\\~lumora.new"));
    EXPECT_FALSE(Exists(folder + L"\\~lumora.old"));
}

// Checks the uninstall entry's values, the two start menu shortcuts and the desktop shortcut, then
// each shortcut's program, working folder and icon against this folder.
void InstallerRunTest::ExpectEntries(const std::wstring& folder)
{
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"), UninstallCommand(folder));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon"), folder + L"\\lumora.exe");
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName"), L"Lumora");
    std::wstring menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Lumora";
    EXPECT_TRUE(Exists(menu + L"\\Lumora.lnk"));
    EXPECT_TRUE(Exists(menu + L"\\卸载Lumora.lnk"));
    EXPECT_TRUE(Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk"));
    // Each shortcut starts its program of this installation, in its folder.
    const struct
    {
        std::wstring link;
        std::wstring program;
    } kShortcuts[] = {
        { menu + L"\\Lumora.lnk", folder + L"\\lumora.exe" },
        { menu + L"\\卸载Lumora.lnk", folder + L"\\uninst.exe" },
        { ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk", folder + L"\\lumora.exe" },
    };
    for (const auto& shortcut : kShortcuts) {
        std::wstring program;
        std::wstring start;
        std::wstring icon;
        ReadShortcut(shortcut.link, program, start, &icon);
        EXPECT_EQ(program, shortcut.program) << testing::PrintToString(shortcut.link);
        EXPECT_EQ(start, folder) << testing::PrintToString(shortcut.link);
        // The icon of the program it starts, ours.
        EXPECT_EQ(icon, shortcut.program + L",0") << testing::PrintToString(shortcut.link);
    }
}

// The shortcut is loaded through IPersistFile on an IShellLinkW. Each output is set only when its
// own call succeeds, so any failure leaves it as the caller passed it in.
void InstallerRunTest::ReadShortcut(const std::wstring& link, std::wstring& program, std::wstring& start,
                                    std::wstring* pIcon)
{
    ::CoInitialize(nullptr);
    IShellLinkW* pLink = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&pLink))))
        return;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile)))) {
        if (SUCCEEDED(pFile->Load(link.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(pLink->GetPath(text, MAX_PATH, nullptr, 0))) program = text;
            // Cleared between calls, so a call that fails cannot leave the previous call's text
            // behind.
            text[0] = L'\0';
            if (SUCCEEDED(pLink->GetWorkingDirectory(text, MAX_PATH))) start = text;
            int index = -1;
            text[0] = L'\0';
            // The icon reads as "path,index", e.g. "C:\X\lumora.exe,0".
            if (pIcon != nullptr && SUCCEEDED(pLink->GetIconLocation(text, MAX_PATH, &index)))
                *pIcon = std::wstring(text) + L"," + std::to_wstring(index);
        }
        pFile->Release();
    }
    pLink->Release();
}

void InstallerRunTest::ExpectNothingOf(const std::wstring& folder)
{
    EXPECT_FALSE(Exists(folder)) << "left behind: " << testing::PrintToString(folder);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, L"LUMORA"), L"<none>");
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Lumora"));
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk"));
}

// Leaves what a program in use writes there: the cache, log and cookie folders with a file each,
// four loose files, and a Run value pointing at the folder's lumora.exe. If the Run key cannot be
// created, the assertion returns before the value is set.
void InstallerRunTest::LeaveTracesOfUse(const std::wstring& folder)
{
    ::CreateDirectoryW((folder + L"\\cache").c_str(), nullptr);
    ::CreateDirectoryW((folder + L"\\Log").c_str(), nullptr);
    ::CreateDirectoryW((folder + L"\\lumora_cookies_and_storge").c_str(), nullptr);
    WriteText(folder + L"\\cache\\setup.exe.Cfg", "resume");
    WriteText(folder + L"\\Log\\2026-01-01 000000.dmp", "dump");
    WriteText(folder + L"\\lumora_cookies_and_storge\\Cookies", "c");
    for (LPCWSTR pstrName : { L"cfg.db", L"updatefile.list", L"uprelay.ini", L"newupdate.ini" })
        WriteText(folder + L"\\" + pstrName, "x");
    HKEY hRun = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hRun, nullptr),
              ERROR_SUCCESS);
    std::wstring value = folder + L"\\lumora.exe";
    ::RegSetValueExW(hRun, L"LUMORA", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(hRun);
}

// The file lies inside Target()'s ~lumora.old folder, made here first; the copy test holds it to
// keep the progress page standing until it calls Release.
CHeldFile InstallerRunTest::HoldInReplacedFiles()
{
    ::CreateDirectoryW((Target() + L"\\~lumora.old").c_str(), nullptr);
    return CHeldFile(Target() + L"\\~lumora.old\\held");
}

void InstallerRunTest::StartMainProgram(const std::wstring& folder)
{
    CSetupDriver program;
    ASSERT_TRUE(program.Start(L"\"" + folder + L"\\lumora.exe\""));
    // Ready only when a visible main window belongs to a lumora.exe started from this very folder.
    ASSERT_TRUE(MainProgramShowsFrom(folder));
}

// Starts the installer with the given arguments; unless it opens on the folder page, the first
// page's custom link leads there. The optional settled check is waited on, but the look is taken
// either way, and the window is then closed and must end.
void InstallerRunTest::LookAtFolderPage(const std::wstring& arguments, bool bOpensThere, TFolderPageLook& look,
                                        const std::function<bool(const TFolderPageLook&)>& settled)
{
    CSetupDriver driver;
    ASSERT_TRUE(driver.Start(L"\"" + SetupExe() + L"\" " + arguments));
    ASSERT_NE(driver.WaitForWindow(kInstallTitle), nullptr);
    if (!bOpensThere) {
        ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
        driver.Click(kCustomLink.x, kCustomLink.y);
    }
    ASSERT_TRUE(WaitForFolderPage(driver));
    if (settled)
        CSetupDriver::WaitUntil([&]() { return settled(FolderPageLookOf(driver)); }, CSetupDriver::kStateWaitMs);
    look = FolderPageLookOf(driver);
    ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1)) << "the installer did not end";
}

void InstallerRunTest::OpenInstallWindow(CSetupDriver& driver, const std::wstring& folder)
{
    // The window is ready when the quick install button has shown on the first page.
    ASSERT_TRUE(driver.Start(L"\"" + SetupExe() + L"\" /D=" + folder));
    ASSERT_NE(driver.WaitForWindow(kInstallTitle), nullptr);
    ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
}

void InstallerRunTest::QuickInstallIsRefusedOnThePage(const std::wstring& folder, const wchar_t* pstrShot)
{
    CSetupDriver driver;
    OpenInstallWindow(driver, folder);
    // Quick install must lead to the folder page with the start button disabled; the close
    // question that follows is answered yes, and the installer must then end.
    ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
    ASSERT_TRUE(driver.WaitForColor(kStartEdge.x, kStartEdge.y, kButtonDisabled));
    driver.Shot(pstrShot);
    HWND hPrompt = ClickCloseForPrompt(driver);
    ASSERT_NE(hPrompt, nullptr);
    driver.AnswerPrompt(hPrompt, IDYES);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
}

void InstallerRunTest::UninstallByClicks(const std::wstring& folder, const wchar_t* pstrShotPrefix, bool bAsEntryNames)
{
    CSetupDriver driver;
    // bAsEntryNames picks the command the uninstall entry names over the uninstaller started
    // without arguments.
    ASSERT_TRUE(driver.Start(bAsEntryNames ? UninstallCommand(folder) : L"\"" + folder + L"\\uninst.exe\""));
    ASSERT_NE(driver.WaitForWindow(kUninstallTitle), nullptr);
    ASSERT_TRUE(WaitForButton(driver, kUninstallButtonEdge));
    driver.Shot((std::wstring(pstrShotPrefix) + L"-confirm").c_str());
    driver.Click(kUninstallButton.x, kUninstallButton.y);
    // Finished: the folder is gone and the button is back, now the finish button.
    ASSERT_TRUE(WaitWatchingForStockWindows(
        driver, [&]() { return !Exists(folder + L"\\lumora.exe") && IsButtonAt(driver, kUninstallButtonEdge); },
        kInstallWaitMs));
    driver.Shot((std::wstring(pstrShotPrefix) + L"-finished").c_str());
    driver.Click(kUninstallButton.x, kUninstallButton.y);
    EXPECT_TRUE(WaitWatchingForStockWindows(
        driver, [&]() { return driver.HasExited(); }, kUninstallEndMs));
    EXPECT_NE(driver.WaitForExit(kUninstallEndMs), static_cast<DWORD>(-1)) << "the uninstaller did not end";
    // Its own file, in use while it ran, goes once it has ended, by its
    // last copy, which then removes the folder if it is empty: the
    // uninstall has ended when that copy has.
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(folder + L"\\uninst.exe"); }, kUninstallEndMs));
    // The uninstall has ended only when no process of any of the four names in
    // UninstallerCopiesEnded runs.
    EXPECT_TRUE(CSetupDriver::WaitUntil([]() { return UninstallerCopiesEnded(); }, kUninstallEndMs));
}

bool InstallerRunTest::UninstallerCopiesEnded()
{
    // Only process names are checked, so a process of one of these names anywhere on the machine
    // counts as a copy still running.
    for (LPCWSTR pstrName : { L"uninst.exe", L"Un.exe", L"Un_A.exe", L"Au_.exe" }) {
        if (!ProcessesNamed(pstrName).empty()) return false;
    }
    return true;
}

} // namespace installer_run
