// Several installations, of this version and of a newer one: which one the
// entries and shortcuts name, and what an earlier version over a newer asks.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "LumoraVersion.h"

namespace installer_run {

// A second installation in another folder takes the entries; uninstalling it
// gives them back to the first, which is never left without them.
TEST_F(InstallerRunTest, AnInstallationWhoseEntriesWereTakenGetsThemBack)
{
    const std::wstring second = L"C:\\LumoraRun\\Second";
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ASSERT_EQ(RunSilent(L"/D=" + second), 0u);
    ExpectEntries(second);
    ExpectCompleteInstallation(Target());

    CSetupDriver uninstaller;
    ASSERT_TRUE(uninstaller.Start(L"\"" + second + L"\\uninst.exe\" /S"));
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(second); }, kUninstallEndMs));
    EXPECT_TRUE(CSetupDriver::WaitUntil(
        [&]() { return ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation") == Target(); },
        kUninstallEndMs));
    // The shortcuts follow the entry, written by the uninstaller's copy that
    // nobody waits for.
    EXPECT_TRUE(CSetupDriver::WaitUntil(
        [&]() {
            std::wstring program;
            std::wstring start;
            ReadShortcut(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk", program, start);
            return program == Target() + L"\\lumora.exe";
        },
        kUninstallEndMs));
    ExpectEntries(Target());
    ExpectCompleteInstallation(Target());
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), LUMORA_VERSION_WTEXT);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher"), L"" LUMORA_COMPANY_NAME);
}

// Three installations, two uninstalled: the second, whose uninstall leaves
// the entries and the shortcuts with the third, then the third, whose
// uninstall gives them to the installation installed last of those left
// (the first), with its own version and folder. The first one is made by the
// newer installer the build makes for the update journey.
TEST_F(InstallerRunTest, ThreeInstallationsTwoUninstalledLeaveTheThirdsEntriesRight)
{
    const std::wstring newerSetup = NewerSetupExe();
    if (!Exists(newerSetup)) GTEST_SKIP() << "the newer installer of the update journey is not built";
    const std::wstring first = Target();
    const std::wstring second = std::wstring(kOtherFolder) + L"\\Second";
    const std::wstring third = std::wstring(kOtherFolder) + L"\\Third";
    {
        CSetupDriver newer;
        ASSERT_TRUE(newer.Start(L"\"" + newerSetup + L"\" /S /D=" + first));
        ASSERT_EQ(newer.WaitForExit(kInstallWaitMs), 0u);
    }
    const std::wstring newerVersion = ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion");
    ASSERT_NE(newerVersion, LUMORA_VERSION_WTEXT);
    ASSERT_EQ(RunSilent(L"/D=" + second), 0u);
    ASSERT_EQ(RunSilent(L"/D=" + third), 0u);
    ExpectEntries(third);

    ASSERT_EQ(UninstallSilentlyAndWait(second), 0u);
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(second); }, kUninstallEndMs));
    ExpectEntries(third);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), LUMORA_VERSION_WTEXT);
    UninstallByClicks(third, L"uninstall-third", true);
    ExpectEntries(first);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), newerVersion);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), first);
    EXPECT_TRUE(Exists(first + L"\\lumora.exe"));
    EXPECT_TRUE(Exists(first + L"\\uninst.exe"));
}

// An installation in another folder is offered before the install starts,
// in the setup window's own box over the page the user chose on: Yes
// installs over it (the last page names its folder), No installs a second
// one into the folder chosen.
TEST_F(InstallerRunTest, AnInstallationElsewhereIsOfferedFirst)
{
    const std::wstring other = kOtherFolder;
    for (int answer : { IDYES, IDNO }) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        RemoveEverythingLeft();
        ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
        CSetupDriver driver;
        OpenInstallWindow(driver, other);
        driver.Click(kQuickInstall.x, kQuickInstall.y);
        HWND hBox = driver.WaitForPrompt();
        ASSERT_NE(hBox, nullptr);
        // Still the first page behind the box.
        EXPECT_TRUE(IsButtonAt(driver, kQuickInstallEdge));
        if (answer == IDYES) driver.Shot(L"install-12b-installation-elsewhere");
        driver.AnswerPrompt(hBox, answer);
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        driver.Shot(answer == IDYES ? L"install-12c-installed-over-the-one-elsewhere"
                                    : L"install-12d-installed-beside");
        driver.Click(kFinish.x, kFinish.y);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        const std::wstring installed = answer == IDYES ? Target() : other;
        EXPECT_TRUE(MainProgramShowsFrom(installed));
        ExpectCompleteInstallation(installed);
        ExpectEntries(installed);
        EXPECT_EQ(Exists(other), answer == IDNO);
        ExpectCompleteInstallation(Target());
    }
}

// Started without a folder over an installation elsewhere than the default,
// the first page shows that installation's folder and the quick install goes
// there, with no box to say so after the click; a folder named with /D= that
// holds an installation of its own is installed over, with no box offering a
// "second copy" there.
TEST_F(InstallerRunTest, TheFirstPageAndTheQuickInstallGoToTheInstallationAlreadyThere)
{
    const std::wstring other = std::wstring(kOtherFolder) + L"\\U1";
    ASSERT_EQ(RunSilent(L"/D=" + other), 0u);
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    struct TCase
    {
        std::wstring arguments;
        std::wstring installed;
        const wchar_t* pstrShot;
    };
    const TCase kCases[] = {
        { L"", Target(), L"install-12e-first-page-of-the-installation" },
        { L"/D=" + other, other, L"install-12f-first-page-of-the-named-installation" },
    };
    for (const TCase& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(test.arguments));
        CSetupDriver driver;
        ASSERT_TRUE(driver.Start(L"\"" + SetupExe() + L"\" " + test.arguments));
        ASSERT_NE(driver.WaitForWindow(kInstallTitle), nullptr);
        ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
        driver.Shot(test.pstrShot);
        driver.Click(kQuickInstall.x, kQuickInstall.y);
        EXPECT_TRUE(WaitWatchingForStockWindows(
            driver, [&]() { return IsButtonAt(driver, kFinishEdge); }, kInstallWaitMs))
            << "waited for the finish page with no box of the installer's own";
        driver.Click(kFinish.x, kFinish.y);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ExpectCompleteInstallation(test.installed);
        ExpectEntries(test.installed);
        ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));
    }
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_PROGRAM_FILES) + L"\\Lumora"));
    ExpectCompleteInstallation(other);
    ExpectCompleteInstallation(Target());
}

// An earlier version over a newer one: the window asks first (No keeps the
// page, Yes installs), a silent install refuses with its own exit code.
TEST_F(InstallerRunTest, AnEarlierVersionOverANewerOneAsksFirst)
{
    const std::wstring newerSetup = NewerSetupExe();
    if (!Exists(newerSetup)) GTEST_SKIP() << "the newer installer of the update journey is not built";
    {
        CSetupDriver newer;
        ASSERT_TRUE(newer.Start(L"\"" + newerSetup + L"\" /S /D=" + Target()));
        ASSERT_EQ(newer.WaitForExit(kInstallWaitMs), 0u);
    }
    const TFolderSnapshot newerFiles = SnapshotOf(Target());
    EXPECT_EQ(RunSilent(L"/D=" + Target()), kDowngradeExitCode);
    ExpectSameFiles(newerFiles, SnapshotOf(Target()));

    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Click(kQuickInstall.x, kQuickInstall.y);
    HWND hBox = driver.WaitForPrompt();
    ASSERT_NE(hBox, nullptr);
    driver.Shot(L"install-12-downgrade");
    driver.AnswerPrompt(hBox, IDNO);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hBox); }, 10000));
    // Still the first page, nothing written.
    ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
    ExpectSameFiles(newerFiles, SnapshotOf(Target()));
    driver.Click(kQuickInstall.x, kQuickInstall.y);
    hBox = driver.WaitForPrompt();
    ASSERT_NE(hBox, nullptr);
    driver.AnswerPrompt(hBox, IDYES);
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
    ExpectCompleteInstallation(Target());
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), LUMORA_VERSION_WTEXT);
}

} // namespace installer_run
