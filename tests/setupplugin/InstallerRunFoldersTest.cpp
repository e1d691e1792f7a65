// The folder an install goes into: the user's files and folders in it or
// beside it, links planted in it, and the folders the install makes.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AccessRulesProbe.h"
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
