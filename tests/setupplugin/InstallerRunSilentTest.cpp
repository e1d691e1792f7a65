// Installs and uninstalls without a window, as scripts and the updater run
// them, and what any run reports and leaves behind when it cannot finish.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <string>

#include "TestProcesses.h"

namespace installer_run {

TEST_F(InstallerRunTest, SilentInstallAndUninstallLeaveNothingBehind)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ExpectCompleteInstallation(Target());
    ExpectEntries(Target());
    // A silent install shows no window and starts nothing that was not running.
    EXPECT_TRUE(ProcessesNamed(L"lumora.exe").empty());

    LeaveTracesOfUse(Target());
    // Run as its entry names it, the uninstaller returns once its work is done.
    ASSERT_EQ(UninstallSilentlyAndWait(Target()), 0u);
    for (const wchar_t* pstrFile : kProgramFiles)
        EXPECT_FALSE(Exists(Target() + L"\\" + pstrFile)) << testing::PrintToString(std::wstring(pstrFile));
    EXPECT_FALSE(Exists(Target() + L"\\installed.list"));
    EXPECT_FALSE(Exists(Target() + L"\\cfg.db"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // The uninstaller's own file, in use until it ends, goes right after it.
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target()); }, kUninstallEndMs));
    ExpectNothingOf(Target());
}

// Started without its folder, the uninstaller runs from a copy of itself and
// returns at once; that way still removes everything.
TEST_F(InstallerRunTest, SilentUninstallStartedWithoutItsFolderStillRemovesEverything)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    CSetupDriver uninstaller;
    ASSERT_TRUE(uninstaller.Start(L"\"" + Target() + L"\\uninst.exe\" /S"));
    EXPECT_TRUE(CSetupDriver::WaitUntil(
        [&]() { return !Exists(Target()) && !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey); }, kUninstallEndMs));
    ExpectNothingOf(Target());
}

// A file of ours held open: the caller learns of the failure from the exit
// code, and the entries and the uninstaller stay so it can run again.
TEST_F(InstallerRunTest, SilentUninstallOfAFileInUseReturnsTheFailureToItsCaller)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    {
        CHeldFile held(Target() + L"\\skin\\skin.sk");
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(UninstallSilentlyAndWait(Target()), kFailureExitCode);
        EXPECT_TRUE(Exists(Target() + L"\\skin\\skin.sk"));
        EXPECT_TRUE(Exists(Target() + L"\\uninst.exe"));
        EXPECT_TRUE(Exists(Target() + L"\\installed.list"));
        EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"), UninstallCommand(Target()));
    }
    // Once the file is free, the same command finishes the uninstall.
    ASSERT_EQ(UninstallSilentlyAndWait(Target()), 0u);
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target()); }, kUninstallEndMs));
    ExpectNothingOf(Target());
}

TEST_F(InstallerRunTest, ReinstallOverARunningProgramReplacesItsFilesAndStartsItAgain)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    StartMainProgram(Target());
    auto before = ProcessesNamed(L"lumora.exe");
    ASSERT_EQ(before.size(), 1u);
    // A damaged file the reinstall must mend.
    WriteText(Target() + L"\\html\\err.html", "damaged");

    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ExpectCompleteInstallation(Target());
    // The earlier process was closed, and the program runs again.
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
    for (const RunningProcess& process : ProcessesNamed(L"lumora.exe")) EXPECT_NE(process.id, before[0].id);
}

// The main program of another installation plays on while this one is
// installed and uninstalled: only the main program of the folder the
// installer works on is closed, never one of the same name elsewhere.
TEST_F(InstallerRunTest, AnotherInstallationsProgramRunsOnThroughThisOnesInstallAndUninstall)
{
    const std::wstring other = Target();
    const std::wstring own = std::wstring(kOtherFolder) + L"\\B";
    ASSERT_EQ(RunSilent(L"/D=" + other), 0u);
    StartMainProgram(other);
    const auto running = ProcessesNamed(L"lumora.exe");
    ASSERT_EQ(running.size(), 1u);
    const auto expectStillRunning = [&](const char* pstrAfter) {
        const auto now = ProcessesNamed(L"lumora.exe");
        ASSERT_EQ(now.size(), 1u) << "after " << pstrAfter;
        EXPECT_EQ(now[0].id, running[0].id) << "the other installation's program was ended after " << pstrAfter;
    };

    ASSERT_EQ(RunSilent(L"/D=" + own), 0u);
    ExpectCompleteInstallation(own);
    expectStillRunning("the install");
    EXPECT_EQ(UninstallSilentlyAndWait(own), 0u);
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(own); }, kUninstallEndMs));
    expectStillRunning("the uninstall");
}

// A file another program holds in the target stops the install in the middle
// of its copy: while the new files are unpacked beside the installation, or
// while they replace the earlier ones. Our window says so (no stock box), the
// exit code tells the failure, and the earlier installation is left exactly as
// it was, its uninstaller, entries and shortcuts included.
TEST_F(InstallerRunTest, AFileInUseMidCopyFailsInOurWindowAndKeepsTheEarlierInstallation)
{
    struct TCase
    {
        const wchar_t* pstrName;
        const wchar_t* pstrHeldFile;
    };
    // html\err.html is the last file moved in and the last one unpacked. A file
    // held in the unpacking folder stays there after the run.
    const TCase kCases[] = {
        { L"replacing", L"html\\err.html" },
        { L"unpacking", L"~lumora.new\\html\\err.html" },
    };
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    // An earlier file that differs from the new one shows whether it was replaced.
    WriteText(Target() + L"\\skin\\skin.sk", "the earlier skin");
    // Each failed run leaves the earlier installation for the next one.
    for (const TCase& test : kCases) {
        for (bool bSilent : { false, true }) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(test.pstrName)) + (bSilent ? " silent" : " clicked"));
            ::CreateDirectoryW((Target() + L"\\~lumora.new").c_str(), nullptr);
            ::CreateDirectoryW((Target() + L"\\~lumora.new\\html").c_str(), nullptr);
            CHeldFile held(Target() + L"\\" + test.pstrHeldFile);
            ASSERT_TRUE(held.IsHeld());
            const TFolderSnapshot before = SnapshotOf(Target());

            if (bSilent) {
                EXPECT_EQ(RunSilent(L"/D=" + Target()), kFailureExitCode);
            } else {
                CSetupDriver driver;
                OpenInstallWindow(driver, Target());
                ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
                ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
                EXPECT_EQ(VisibleDialogsOf(driver.ProcessId()), 0u) << "a box of the installer's own";
                driver.Shot((std::wstring(L"install-9-in-use-") + test.pstrName).c_str());
                driver.Click(kFinish.x, kFinish.y);
                EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), kFailureExitCode);
            }
            ExpectSameFiles(before, SnapshotOf(Target()));
            ExpectEntries(Target());
            EXPECT_FALSE(Exists(Target() + L"\\~lumora.old"));
        }
    }
}

// Every run takes its temporary folder (the plug-in, the skin) with it:
// silent and clicked installs, and the uninstall as its entry starts it,
// clicked and silent, whose own file goes once it has ended. A killed
// installer could not: each run here ends by itself.
TEST_F(InstallerRunTest, InstallsAndUninstallsLeaveNothingInTheTemporaryFolder)
{
    const std::wstring temp = TempFolder();
    const TFolderListing before = ListingOf(temp);
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ExpectNothingNewIn(temp, before);
    {
        SCOPED_TRACE("clicked install");
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        driver.Click(kCustomLink.x, kCustomLink.y);
        ASSERT_TRUE(WaitForButton(driver, kStartEdge));
        // The program started afterwards would use the folder too.
        const std::vector<COLORREF> ticked = driver.Capture(kAfterRunBox);
        ASSERT_TRUE(ToggleUntil(driver, kAfterRun, [&]() { return driver.Capture(kAfterRunBox) != ticked; }));
        ASSERT_TRUE(PressButton(driver, kStart, kStartEdge));
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        driver.Click(kFinish.x, kFinish.y);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ExpectNothingNewIn(temp, before);
    }
    {
        SCOPED_TRACE("clicked uninstall");
        UninstallByClicks(Target(), L"uninstall-temp", true);
        ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target()); }, kUninstallEndMs));
        ExpectNothingNewIn(temp, before, kUninstallerCopyPrefix);
    }
    {
        SCOPED_TRACE("silent uninstall");
        ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
        ASSERT_EQ(UninstallSilentlyAndWait(Target()), 0u);
        ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target()); }, kUninstallEndMs));
        // The folder goes by the uninstaller's last copy, which takes its
        // own temporary folder with it as it ends.
        ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return UninstallerCopiesEnded(); }, kUninstallEndMs));
        ExpectNothingNewIn(temp, before, kUninstallerCopyPrefix);
    }
}

} // namespace installer_run
