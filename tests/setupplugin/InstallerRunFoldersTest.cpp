// The folder an install goes into: the user's files and folders in it or
// beside it, links planted in it, and the folders the install makes.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccessRulesProbe.h"
#include "FileLink.h"
#include "FolderLink.h"
#include "FolderRules.h"
#include "StandInWizard.h"
#include "TestProcesses.h"

namespace installer_run {

namespace {

// What a folder holds, leaving out one subfolder.
TFolderSnapshot SnapshotWithout(const std::wstring& folder, const std::wstring& subfolder)
{
    TFolderSnapshot snapshot = SnapshotOf(folder);
    for (auto it = snapshot.begin(); it != snapshot.end();) {
        if (it->first.compare(0, subfolder.size() + 1, subfolder + L"\\") == 0)
            it = snapshot.erase(it);
        else
            ++it;
    }
    return snapshot;
}

// A shell folder of the user's pointed at another folder, as the shell lets
// a user move it; the shell's own entry is put back (or removed) after.
class CMovedShellFolder
{
public:
    CMovedShellFolder(const std::wstring& value, const std::wstring& folder)
        : m_value(value), m_earlier(4096), m_type(REG_EXPAND_SZ), m_bHadValue(false), m_bMoved(false)
    {
        const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ | KEY_SET_VALUE, &m_hKey) != ERROR_SUCCESS) {
            m_hKey = nullptr;
            return;
        }
        DWORD bytes = static_cast<DWORD>(m_earlier.size());
        m_bHadValue =
            ::RegQueryValueExW(m_hKey, value.c_str(), nullptr, &m_type, m_earlier.data(), &bytes) == ERROR_SUCCESS;
        m_earlier.resize(m_bHadValue ? bytes : 0);
        m_bMoved =
            ::RegSetValueExW(m_hKey, value.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~CMovedShellFolder()
    {
        if (m_hKey == nullptr) return;
        if (m_bHadValue)
            ::RegSetValueExW(m_hKey, m_value.c_str(), 0, m_type, m_earlier.data(),
                             static_cast<DWORD>(m_earlier.size()));
        else
            ::RegDeleteValueW(m_hKey, m_value.c_str());
        ::RegCloseKey(m_hKey);
    }
    CMovedShellFolder(const CMovedShellFolder&) = delete;
    CMovedShellFolder& operator=(const CMovedShellFolder&) = delete;
    bool IsMoved() const { return m_bMoved; }

private:
    HKEY m_hKey;
    std::wstring m_value;
    std::vector<BYTE> m_earlier;
    DWORD m_type;
    bool m_bHadValue;
    bool m_bMoved;
};

} // namespace

// The folder browser opens at the folder shown, or the nearest of it that
// exists, and what it returns becomes the install folder.
TEST_F(InstallerRunTest, FolderBrowserOpensAtTheNearestExistingFolderOfThePathShown)
{
    ASSERT_TRUE(::CreateDirectoryW(TargetParent().c_str(), nullptr));
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    driver.Click(kChangePath.x, kChangePath.y);
    HWND hBrowser = driver.WaitForPrompt();
    ASSERT_NE(hBrowser, nullptr);
    std::wstring selection;
    EXPECT_TRUE(CSetupDriver::WaitUntil(
        [&]() {
            selection = BrowserSelection(hBrowser);
            return selection.size() > 14 && selection.compare(selection.size() - 10, 10, L"|Lumora 测试") == 0;
        },
        CSetupDriver::kStateWaitMs))
        << testing::PrintToString(selection);
    EXPECT_NE(selection.find(L"C:"), std::wstring::npos) << testing::PrintToString(selection);
    driver.Shot(L"install-4b-browse");
    driver.AnswerPrompt(hBrowser, IDOK);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hBrowser); }, 10000));
    // Nothing to start afterwards: this test is about the folder.
    driver.Click(kAfterRun.x, kAfterRun.y);
    driver.Click(kStart.x, kStart.y);
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    EXPECT_TRUE(Exists(TargetParent() + L"\\lumora.exe"));
    EXPECT_FALSE(Exists(Target()));
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
}

// The user's files in folders named as the programs name theirs, inside the
// installation: uninstall removes what is ours and keeps every one of them,
// byte for byte, and its last page says so.
TEST_F(InstallerRunTest, UninstallKeepsTheUsersFilesByteForByte)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    const TFolderSnapshot users = PutUserFiles(Target());
    LeaveTracesOfUse(Target());
    UninstallByClicks(Target(), L"uninstall-kept", true);
    ExpectSameFiles(users, SnapshotOf(Target()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, L"LUMORA"), L"<none>");
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk"));
}

// A folder that holds the user's files and no installation gets a folder of
// Lumora's own; the silent uninstall of that one leaves the user's as they were.
TEST_F(InstallerRunTest, AFolderWithTheUsersFilesGetsAFolderOfItsOwn)
{
    const std::wstring folder = L"C:\\LumoraRun";
    const TFolderSnapshot users = PutUserFiles(folder);
    ASSERT_EQ(RunSilent(L"/D=" + folder + L"\\"), 0u);
    ExpectCompleteInstallation(folder + L"\\Lumora");
    ExpectEntries(folder + L"\\Lumora");
    ExpectSameFiles(users, SnapshotWithout(folder, L"Lumora"));

    CSetupDriver uninstaller;
    ASSERT_TRUE(uninstaller.Start(L"\"" + folder + L"\\Lumora\\uninst.exe\" /S"));
    EXPECT_TRUE(CSetupDriver::WaitUntil(
        [&]() { return !Exists(folder + L"\\Lumora") && !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey); },
        kUninstallEndMs));
    ExpectSameFiles(users, SnapshotOf(folder));
}

// A user's shell folder the user names as it is, empty (Documents, the
// desktop, Downloads ...): it is a place of the user's, never an installation
// folder of its own, so the install goes into a "Lumora" child and the
// uninstall leaves the shell folder. Each is pointed for the test at an empty
// folder, as the shell lets a user move it; the shell's own entry is put back.
TEST_F(InstallerRunTest, AnEmptyShellFolderGivenWithDGetsALumoraChildAndOutlivesTheUninstall)
{
    // Wine reads the videos folder under a name of its own.
    struct TCase
    {
        std::vector<const wchar_t*> values;
        const wchar_t* pstrFolder;
    };
    const TCase kCases[] = {
        { { L"Personal" }, L"文档" },
        { { L"Desktop" }, L"桌面" },
        { { L"My Music" }, L"音乐" },
        { { L"My Pictures" }, L"图片" },
        { { L"My Video", L"My Videos" }, L"视频" },
        { { L"{374DE290-123F-4565-9164-39C4925E467B}" }, L"下载" },
    };
    for (const TCase& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.values.front())));
        RemoveEverythingLeft();
        const std::wstring folder = std::wstring(kOtherFolder) + L"\\" + test.pstrFolder;
        ::CreateDirectoryW(kOtherFolder, nullptr);
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        std::vector<std::unique_ptr<CMovedShellFolder>> moved;
        for (const wchar_t* pstrValue : test.values) {
            moved.emplace_back(new CMovedShellFolder(pstrValue, folder));
            ASSERT_TRUE(moved.back()->IsMoved());
        }

        ASSERT_EQ(RunSilent(L"/D=" + folder), 0u);
        EXPECT_FALSE(Exists(folder + L"\\lumora.exe")) << "installed into the shell folder itself";
        const std::wstring installed = Exists(folder + L"\\lumora.exe") ? folder : folder + L"\\Lumora";
        ExpectCompleteInstallation(installed);
        EXPECT_EQ(UninstallSilentlyAndWait(installed), 0u);
        EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(installed + L"\\uninst.exe"); }, kUninstallEndMs));
        EXPECT_TRUE(CSetupDriver::WaitUntil([]() { return UninstallerCopiesEnded(); }, kUninstallEndMs));
        EXPECT_TRUE(Exists(folder)) << "the uninstall took the shell folder";
        EXPECT_FALSE(Exists(folder + L"\\Lumora"));
    }
}

// A folder of the user's files where "Lumora" and every "Lumora N" up to the
// last one tried hold the user's files too: the window refuses it with the
// reason and offers no start, a silent install fails, and nothing in the
// folder is touched, a folder named as the installer's work folder included.
TEST_F(InstallerRunTest, AFolderWithoutAFreeChildIsRefusedAndLeftAsItWas)
{
    const std::wstring folder = kOtherFolder;
    PutUserFiles(folder);
    for (int i = 1; i <= 99; i++) {
        const std::wstring child = folder + L"\\Lumora" + (i > 1 ? L" " + std::to_wstring(i) : std::wstring());
        ::CreateDirectoryW(child.c_str(), nullptr);
        WriteText(child + L"\\mine.txt", "mine");
    }
    const TFolderListing before = ListingOf(folder);
    const TFolderSnapshot files = SnapshotOf(folder);

    EXPECT_EQ(RunSilent(L"/D=" + folder), kFailureExitCode);
    EXPECT_TRUE(ListingOf(folder) == before) << "the folder changed";
    ExpectSameFiles(files, SnapshotOf(folder));

    QuickInstallIsRefusedOnThePage(folder, L"install-4e-no-free-child");
    EXPECT_TRUE(ListingOf(folder) == before) << "the folder changed";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// The user's own "Lumora" folder inside the folder chosen in the browser, as
// a user who kept files there has it: the page proposes a fresh child, the
// install, the program's first start, an update and the uninstall leave
// every one of the user's files byte for byte.
TEST_F(InstallerRunTest, AChosenFolderWhoseLumoraChildHoldsTheUsersFilesGetsAFreshChild)
{
    if (!Exists(NewerSetupExe())) GTEST_SKIP() << "the newer installer of the update journey is not built";
    const std::wstring chosen = kOtherFolder;
    const std::map<std::wstring, const char*> kMine = {
        { L"report.txt", "my report" },
        { L"Lumora\\skin\\skin.sk", "my own skin" },
        { L"Lumora\\html\\err.html", "<p>my page</p>" },
        { L"Lumora\\cfg.db", "my settings" },
        { L"Lumora\\Log\\2026-01-01 000000.dmp", "my dump" },
        { L"Lumora\\cache\\我的视频.mp4", "my video" },
        { L"Lumora\\portal.ini", "[portal]" },
    };
    for (const auto& file : kMine) {
        ::CreateDirectoryW(chosen.c_str(), nullptr);
        for (size_t cut = file.first.find(L'\\'); cut != std::wstring::npos; cut = file.first.find(L'\\', cut + 1))
            ::CreateDirectoryW((chosen + L"\\" + file.first.substr(0, cut)).c_str(), nullptr);
        WriteText(chosen + L"\\" + file.first, file.second);
    }
    const TFolderSnapshot mine = SnapshotOf(chosen);
    const std::wstring installed = chosen + L"\\Lumora 2";

    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    const std::vector<COLORREF> field = driver.Capture(kPathField);
    ChooseInBrowser(driver, L"LumoraRun");
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    EXPECT_TRUE(
        CSetupDriver::WaitUntil([&]() { return driver.Capture(kPathField) != field; }, CSetupDriver::kStateWaitMs));
    driver.Shot(L"install-4d-fresh-child");
    ASSERT_TRUE(PressButton(driver, kStart, kStartEdge));
    ASSERT_TRUE(WaitWatchingForStockWindows(
        driver, [&]() { return IsButtonAt(driver, kFinishEdge); }, kInstallWaitMs));
    ExpectCompleteInstallation(installed);
    ExpectEntries(installed);
    ExpectSameFiles(mine, SnapshotWithout(chosen, L"Lumora 2"));
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    // "after run": the program's first start, from its own folder.
    EXPECT_TRUE(MainProgramShowsFrom(installed));
    ExpectSameFiles(mine, SnapshotWithout(chosen, L"Lumora 2"));
    // The program started the updater, which runs from the folder: both go
    // before the uninstall, the updater perhaps only on its way when the
    // program is killed.
    ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));

    // An update, as the updater runs one: the newer package started from the
    // installation's folder with the wizard's handle. It stays in the folder.
    const std::vector<char> earlierProgram = SnapshotOf(installed)[L"lumora.exe"];
    const std::wstring package = installed + L"\\LumoraSetup.exe";
    ASSERT_TRUE(::CopyFileW(NewerSetupExe().c_str(), package.c_str(), FALSE));
    {
        CStandInWizard wizard(true);
        EXPECT_EQ(wizard.Run(L"\"" + package + L"\" /S" + wizard.Option(), kInstallWaitMs), 0u);
    }
    ::DeleteFileW(package.c_str());
    EXPECT_NE(SnapshotOf(installed)[L"lumora.exe"], earlierProgram) << "the update did not replace the program";
    EXPECT_FALSE(Exists(installed + L"\\Lumora")) << "the update made a folder of its own";
    ExpectSameFiles(mine, SnapshotWithout(chosen, L"Lumora 2"));
    // The update started the newer program again.
    ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));

    UninstallByClicks(installed, L"uninstall-fresh-child", true);
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(installed); }, kUninstallEndMs));
    ExpectSameFiles(mine, SnapshotOf(chosen));
}

// Links the user (or anyone who could write the folder) planted in the
// installation, to folders elsewhere: the engine's profile and the cache.
// The uninstall removes what is ours and enters neither; every file behind
// them stays. Wine shows a Unix link as a linked folder but cannot remove
// it, so there the links stay in the folder; on Windows they go as links.
TEST_F(InstallerRunTest, LinksInTheInstallationAreNeverFollowedByTheUninstall)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    const std::wstring outside = std::wstring(kOtherFolder) + L"\\珍贵视频";
    const std::map<std::wstring, const char*> kPrecious = {
        { L"store\\Cookies", "my cookies" },
        { L"store\\2026\\生日.mp4", "my birthday" },
        { L"cache\\setup.exe", "my download" },
        { L"cache\\setup.exe.Cfg", "my record" },
    };
    ::CreateDirectoryW(kOtherFolder, nullptr);
    for (LPCWSTR pstrSub : { L"", L"\\store", L"\\store\\2026", L"\\cache" })
        ::CreateDirectoryW((outside + pstrSub).c_str(), nullptr);
    for (const auto& file : kPrecious) WriteText(outside + L"\\" + file.first, file.second);
    const TFolderSnapshot precious = SnapshotOf(outside);
    const std::wstring store = Target() + L"\\lumora_cookies_and_storge";
    const std::wstring cache = Target() + L"\\cache";
    // The links go before the fixture's clean-up, which would enter them.
    struct TLinks
    {
        std::wstring store;
        std::wstring cache;
        ~TLinks()
        {
            CFolderLink::Remove(store);
            CFolderLink::Remove(cache);
        }
    } links = { store, cache };
    if (!CFolderLink::Make(store, outside + L"\\store") || !CFolderLink::Make(cache, outside + L"\\cache"))
        GTEST_SKIP() << "no folder links can be made here";

    UninstallByClicks(Target(), L"uninstall-links", true);
    ExpectSameFiles(precious, SnapshotOf(outside));
    EXPECT_FALSE(Exists(Target() + L"\\lumora.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // The silent uninstall, as an administrator's script runs it, alike.
    CFolderLink::Remove(store);
    CFolderLink::Remove(cache);
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ASSERT_TRUE(CFolderLink::Make(store, outside + L"\\store") && CFolderLink::Make(cache, outside + L"\\cache"));
    EXPECT_EQ(UninstallSilentlyAndWait(Target()), 0u);
    ExpectSameFiles(precious, SnapshotOf(outside));
}

// A file of the installation the user made a link to a file of theirs
// elsewhere: the programs' settings, the skin an upgrade replaces, a file in
// the engine's profile. Under Wine deleting or moving such a link acts on
// the file it points to. The uninstall and the upgrade leave that file byte
// for byte; the link goes as a link where the system can remove it, else it
// stays and the folder with it (the upgrade then stops with the reason).
TEST_F(InstallerRunTest, AFileLinkInTheInstallationNeverLosesItsTarget)
{
    struct TCase
    {
        const wchar_t* pstrLink;
        bool bUpgrade;
    };
    const TCase kCases[] = {
        { L"cfg.db", false },
        { L"skin\\skin.sk", true },
        { L"lumora_cookies_and_storge\\Cookies", false },
    };
    const std::wstring newerSetup = NewerSetupExe();
    for (const TCase& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.pstrLink)));
        if (test.bUpgrade && !Exists(newerSetup)) continue;
        RemoveEverythingLeft();
        ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
        const std::wstring outside = std::wstring(kOtherFolder) + L"\\我的文件";
        ::CreateDirectoryW(kOtherFolder, nullptr);
        ::CreateDirectoryW(outside.c_str(), nullptr);
        const std::wstring target = outside + L"\\precious.bin";
        WriteText(target, "the user's own bytes");
        const TFolderSnapshot mine = SnapshotOf(outside);
        const std::wstring link = Target() + L"\\" + test.pstrLink;
        ::CreateDirectoryW(link.substr(0, link.find_last_of(L'\\')).c_str(), nullptr);
        ::DeleteFileW(link.c_str());
        // The link goes before the fixture's clean-up, which would delete its target.
        struct TLink
        {
            std::wstring path;
            ~TLink() { CFileLink::Remove(path); }
        } guard = { link };
        if (!CFileLink::Make(link, target)) GTEST_SKIP() << "no file links can be made here";

        DWORD exitCode = 0;
        if (test.bUpgrade) {
            CSetupDriver newer;
            ASSERT_TRUE(newer.Start(L"\"" + newerSetup + L"\" /S /D=" + Target()));
            exitCode = newer.WaitForExit(kInstallWaitMs);
        } else {
            exitCode = UninstallSilentlyAndWait(Target());
        }
        ExpectSameFiles(mine, SnapshotOf(outside));
        EXPECT_FALSE(Exists(Target() + L"\\~lumora.old"));
        if (test.bUpgrade && exitCode != 0) {
            EXPECT_EQ(exitCode, kFailureExitCode);
            EXPECT_TRUE(CFileLink::LeadsTo(link, target)) << "the link was moved or replaced";
        } else {
            EXPECT_EQ(exitCode, 0u);
        }
        if (!test.bUpgrade) {
            EXPECT_FALSE(Exists(Target() + L"\\lumora.exe"));
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
            // Kept, the link is still the user's link to their file.
            if (Exists(link)) EXPECT_TRUE(CFileLink::LeadsTo(link, target));
        }
    }
}

// A folder of the installation the install writes through (here "skin",
// whose earlier file it moves aside and deletes) made a link to a folder of
// the user's: the install never moves or deletes what lies behind it. Where
// the link can be removed (Windows) it goes as a link and the install goes
// on; where it cannot (Wine) the install stops with the reason.
TEST_F(InstallerRunTest, AReinstallNeverWritesThroughALinkedProgramFolder)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    const std::wstring outside = std::wstring(kOtherFolder) + L"\\我的皮肤";
    ::CreateDirectoryW(kOtherFolder, nullptr);
    ::CreateDirectoryW(outside.c_str(), nullptr);
    WriteText(outside + L"\\skin.sk", "my own skin");
    WriteText(outside + L"\\notes.txt", "my notes");
    const TFolderSnapshot mine = SnapshotOf(outside);
    const std::wstring skin = Target() + L"\\skin";
    ::DeleteFileW((skin + L"\\skin.sk").c_str());
    ::RemoveDirectoryW(skin.c_str());
    struct TLink
    {
        std::wstring path;
        ~TLink() { CFolderLink::Remove(path); }
    } link = { skin };
    if (!CFolderLink::Make(skin, outside)) GTEST_SKIP() << "no folder links can be made here";

    const DWORD exitCode = RunSilent(L"/D=" + Target());
    ExpectSameFiles(mine, SnapshotOf(outside));
    if (exitCode == 0) {
        EXPECT_FALSE(CFolderLink::IsLink(skin));
        ExpectCompleteInstallation(Target());
    } else {
        EXPECT_EQ(exitCode, kFailureExitCode);
        EXPECT_TRUE(CFolderLink::IsLink(skin));
    }
    EXPECT_FALSE(Exists(Target() + L"\\~lumora.old"));
}

// Uninstall keeps portal.ini; the next install of the same folder (clicked,
// the page showing it) goes into that folder again, not a child of it, and
// the program finds its portal.ini there.
TEST_F(InstallerRunTest, UninstallThenInstallAgainUsesTheSameFolder)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    WriteText(Target() + L"\\portal.ini", "[portal]\r\nhome=http://127.0.0.1:1/home.html\r\n");
    const TFolderSnapshot portal = SnapshotOf(Target());
    ASSERT_EQ(UninstallSilentlyAndWait(Target()), 0u);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target() + L"\\uninst.exe"); }, kUninstallEndMs));
    ASSERT_TRUE(Exists(Target() + L"\\portal.ini"));

    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Shot(L"install-1b-quick-install-folder");
    ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
    KillProcessesNamed(L"lumora.exe");
    ExpectCompleteInstallation(Target());
    ExpectEntries(Target());
    EXPECT_FALSE(Exists(Target() + L"\\Lumora"));
    EXPECT_EQ(ReadAll(Target() + L"\\portal.ini"), portal.at(L"portal.ini"));
}

// A deep folder named with /D=: every folder the install makes gets the rules
// of Program Files, read back as the file system keeps them (Wine keeps them
// as the Unix mode: what a folder of the test's own given those rules reads
// back as), and the uninstall takes the made folders with it.
TEST_F(InstallerRunTest, FoldersTheInstallMakesGetItsRulesAndGoWithTheUninstall)
{
    ::CreateDirectoryW(kOtherFolder, nullptr);
    const std::wstring made = std::wstring(kOtherFolder) + L"\\深\\层";
    const std::wstring target = made + L"\\Lumora";
    const std::wstring kept = RulesKeptFor(std::wstring(kOtherFolder) + L"\\rules probe", CFolderRules::kProgramRules);
    ASSERT_NE(kept, L"") << "the rules could not be set on a folder made for the test";
    const std::wstring before = CFolderRules::RulesOf(kOtherFolder);
    ASSERT_EQ(RunSilent(L"/D=" + target), 0u);
    ExpectCompleteInstallation(target);
    for (const std::wstring& folder : { std::wstring(kOtherFolder) + L"\\深", made, target }) {
        const std::wstring rules = CFolderRules::RulesOf(folder);
        std::printf("rules of %s: %ls\n", testing::PrintToString(folder).c_str(), rules.c_str());
        EXPECT_EQ(rules, kept) << testing::PrintToString(folder);
        EXPECT_FALSE(OthersMayChange(folder)) << testing::PrintToString(folder);
    }
    EXPECT_EQ(CFolderRules::RulesOf(kOtherFolder), before);
    UninstallByClicks(target, L"uninstall-deep", true);
    EXPECT_TRUE(
        CSetupDriver::WaitUntil([&]() { return !Exists(std::wstring(kOtherFolder) + L"\\深"); }, kUninstallEndMs));
    EXPECT_TRUE(Exists(kOtherFolder));
}

} // namespace installer_run
