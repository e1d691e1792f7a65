// Volumes that cannot take the install: too small, read-only, or full in
// the middle of it; mounted for these tests by setup_drives.sh.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "FileLink.h"
#include "FolderLink.h"

namespace installer_run {

namespace {

// Copies the program's files into a folder, as an earlier installation there.
void PutInstallation(const std::wstring& folder)
{
    for (LPCWSTR pstrSub : { L"", L"\\skin", L"\\html" }) ::CreateDirectoryW((folder + pstrSub).c_str(), nullptr);
    for (const wchar_t* pstrFile : kProgramFiles) {
        ::CopyFileW((std::wstring(LUMORA_TEST_BIN_DIR) + L"\\" + pstrFile).c_str(), (folder + L"\\" + pstrFile).c_str(),
                    FALSE);
    }
}

} // namespace

class InstallerDriveTest : public InstallerRunTest
{
protected:
    void SetUp() override
    {
        InstallerRunTest::SetUp();
        if (::GetDriveTypeW(L"R:\\") <= DRIVE_NO_ROOT_DIR || ::GetDriveTypeW(L"S:\\") <= DRIVE_NO_ROOT_DIR ||
            !Exists(kTinyTarget + std::wstring(L"\\~lumora.new")))
            GTEST_SKIP() << "no small volumes here: setup_drives.sh mounts them with tmpfs, which needs root";
    }
    void TearDown() override
    {
        InstallerRunTest::TearDown();
        // Once no program of the test holds a file there, which would keep
        // the volume writable.
        if (m_bReadOnlyDriveWritten) {
            const std::wstring mount = ReadOnlyDriveMount();
            EXPECT_TRUE(CFileLink::RunUnixAndWait(L"mount -o remount,rw " + mount + L"; rm -rf " + mount + L"/*"));
            EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return MountReadOnlyDrive(L"ro"); }, kInstallWaitMs));
        }
        // The unpacking folder is the small volume's mount point and stays.
        for (const auto& file : SnapshotOf(kTinyTarget))
            ::DeleteFileW((std::wstring(kTinyTarget) + L"\\" + file.first).c_str());
    }
    void RefuseForRoom(const std::wstring& target);

    // The read-only drive made writable for a while ("rw") and read-only
    // again ("ro"), as a volume turns read-only when its disk fails; put back
    // read-only and empty after the test. True once it takes writes as asked.
    bool MountReadOnlyDrive(const wchar_t* pstrMode)
    {
        m_bReadOnlyDriveWritten = true;
        CFileLink::RunUnixAndWait(L"mount -o remount," + std::wstring(pstrMode) + L" " + ReadOnlyDriveMount());
        const std::wstring probe = L"S:\\lumora.probe";
        HANDLE hProbe =
            ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const bool bWritable = hProbe != INVALID_HANDLE_VALUE;
        if (bWritable) ::CloseHandle(hProbe);
        return bWritable == (std::wstring(pstrMode) == L"rw");
    }
    static std::wstring ReadOnlyDriveMount() { return L"$(readlink -f '" + CFolderLink::UnixPathOf(L"S:\\") + L"')"; }
    bool m_bReadOnlyDriveWritten = false;

    // Holds a volume of 1 MiB mounted on the folder an install unpacks into.
    static constexpr const wchar_t* kTinyTarget = L"C:\\LumoraTiny\\Lumora";
};

// A volume too small for the install, as a drive of its own or mounted on a
// folder of a roomy drive: the window shows why and offers no start, the quick
// install included; a silent install fails without writing.
TEST_F(InstallerDriveTest, NearlyFullVolumeIsRefusedByQuickCustomAndSilentInstall)
{
    for (const wchar_t* pstrTarget : { L"R:\\Lumora", L"C:\\LumoraSmallMount\\Lumora" }) {
        const std::wstring target = pstrTarget;
        SCOPED_TRACE(testing::PrintToString(target));
        RefuseForRoom(target);
    }
}

void InstallerDriveTest::RefuseForRoom(const std::wstring& target)
{
    QuickInstallIsRefusedOnThePage(target, L"install-7-drive-full");
    EXPECT_FALSE(Exists(target));

    EXPECT_EQ(RunSilent(L"/D=" + target), kFailureExitCode);
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// A read-only volume is not offered: the quick install shows the page of the
// folder with the reason and no start, as for a volume without room; a
// silent install fails without writing.
TEST_F(InstallerDriveTest, ReadOnlyTargetFailsWithAMessageAndWritesNothing)
{
    const std::wstring target = L"S:\\Lumora";
    QuickInstallIsRefusedOnThePage(target, L"install-8-read-only");
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Lumora.lnk"));

    EXPECT_EQ(RunSilent(L"/D=" + target), kFailureExitCode);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// An installation whose volume turned read-only: every delete there is
// refused, though Wine reports each as done. The uninstall fails, and says
// so: exit code 2 silently, the files and the entries kept so it can run
// again, and the last page naming what remained and why; no copy of the
// uninstaller is left behind to retry, and nothing in the temporary folder.
TEST_F(InstallerDriveTest, AnUninstallOnAVolumeTurnedReadOnlyFailsAndKeepsItsEntries)
{
    const std::wstring target = L"S:\\Lumora";
    ASSERT_TRUE(MountReadOnlyDrive(L"rw"));
    ASSERT_EQ(RunSilent(L"/D=" + target), 0u);
    ASSERT_TRUE(MountReadOnlyDrive(L"ro"));
    const TFolderSnapshot installed = SnapshotOf(target);
    ASSERT_FALSE(installed.empty());
    const std::wstring temp = TempFolder();
    const TFolderListing before = ListingOf(temp);

    EXPECT_EQ(UninstallSilentlyAndWait(target), kFailureExitCode);
    EXPECT_TRUE(UninstallerCopiesEnded()) << "a copy of the uninstaller runs on";
    ExpectSameFiles(installed, SnapshotOf(target));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), target);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"), UninstallCommand(target));
    ExpectNothingNewIn(temp, before);

    SCOPED_TRACE("clicked");
    CSetupDriver driver;
    ASSERT_TRUE(driver.Start(UninstallCommand(target)));
    ASSERT_NE(driver.WaitForWindow(kUninstallTitle), nullptr);
    ASSERT_TRUE(WaitForButton(driver, kUninstallButtonEdge));
    // The last page has the button where the first had it, and its text
    // where the first had its own.
    const RECT kPageText = { 20, 60, 530, 280 };
    const std::vector<COLORREF> confirm = driver.Capture(kPageText);
    driver.Click(kUninstallButton.x, kUninstallButton.y);
    const bool bFinished = WaitWatchingForStockWindows(
        driver, [&]() { return IsButtonAt(driver, kUninstallButtonEdge) && driver.Capture(kPageText) != confirm; },
        kInstallWaitMs);
    if (!bFinished) driver.Shot(L"uninstall-read-only-last-seen");
    ASSERT_TRUE(bFinished) << "waited for the last page: its button and a text other than the first page's";
    driver.Shot(L"uninstall-read-only-finished");
    driver.Click(kUninstallButton.x, kUninstallButton.y);
    EXPECT_EQ(driver.WaitForExit(kUninstallEndMs), kFailureExitCode);
    EXPECT_TRUE(UninstallerCopiesEnded()) << "a copy of the uninstaller runs on";
    ExpectSameFiles(installed, SnapshotOf(target));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), target);
    ExpectNothingNewIn(temp, before);
}

// A small volume mounted on the folder the install unpacks into: the install
// ends on our failure page (no box of the installer's own), the process ends
// with the failure's code, and the earlier installation is as it was. A mount
// point is a link to the install: where it cannot be removed (Wine) the page
// says so before a file is written, so the volume never fills here; the
// reasons of a write that fails are those of the copy's own tests.
TEST_F(InstallerDriveTest, AVolumeFullInTheMiddleOfAFileEndsOnOurFailurePage)
{
    PutInstallation(kTinyTarget);
    WriteText(std::wstring(kTinyTarget) + L"\\skin\\skin.sk", "the earlier skin");
    const TFolderSnapshot before = SnapshotOf(kTinyTarget);
    ASSERT_FALSE(before.empty());

    EXPECT_EQ(RunSilent(std::wstring(L"/D=") + kTinyTarget), kFailureExitCode);
    ExpectSameFiles(before, SnapshotOf(kTinyTarget));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));

    CSetupDriver driver;
    OpenInstallWindow(driver, kTinyTarget);
    ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    EXPECT_EQ(VisibleDialogsOf(driver.ProcessId()), 0u) << "a box of the installer's own";
    driver.Shot(L"install-10-volume-full");
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), kFailureExitCode);
    ExpectSameFiles(before, SnapshotOf(kTinyTarget));
}

// "选择其他目录" on the failure page leads back to the choice of the folder: an
// installer started afresh opens on the page of the folder with the folder and
// the options the user had chosen; another folder chosen there gets the
// installation, and the earlier one stays as it was.
TEST_F(InstallerDriveTest, ChoosingAnotherFolderAfterAFailureInstallsThere)
{
    PutInstallation(kTinyTarget);
    const TFolderSnapshot before = SnapshotOf(kTinyTarget);
    const std::wstring other = kOtherFolder;
    ASSERT_TRUE(::CreateDirectoryW(other.c_str(), nullptr));
    TFolderPageLook fresh = {};
    LookAtFolderPage(std::wstring(L"/D=") + kTinyTarget, false, fresh);

    CSetupDriver driver;
    OpenInstallWindow(driver, kTinyTarget);
    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    const std::vector<COLORREF> ticked = driver.Capture(kAfterRunBox);
    ASSERT_TRUE(fresh.afterRun == ticked);
    ASSERT_TRUE(ToggleUntil(driver, kAfterRun, [&]() { return driver.Capture(kAfterRunBox) != ticked; }));
    ASSERT_TRUE(PressButton(driver, kStart, kStartEdge));
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    const DWORD failedPid = driver.ProcessId();
    driver.Click(kChooseAgain.x, kChooseAgain.y);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), kFailureExitCode);
    ExpectSameFiles(before, SnapshotOf(kTinyTarget));

    CSetupDriver again;
    ASSERT_NE(again.WaitForWindow(kInstallTitle), nullptr);
    EXPECT_NE(again.ProcessId(), failedPid);
    ASSERT_TRUE(WaitForButton(again, kStartEdge));
    CSetupDriver::WaitUntil([&]() { return FolderPageLookOf(again).field == fresh.field; }, CSetupDriver::kStateWaitMs);
    again.Shot(L"install-11-choose-again");
    const TFolderPageLook shown = FolderPageLookOf(again);
    EXPECT_TRUE(shown.field == fresh.field) << "the field does not show the folder chosen before";
    EXPECT_TRUE(shown.afterRun != ticked) << "\"after run\" is ticked again";

    ChooseInBrowser(again, L"LumoraRun");
    ASSERT_TRUE(PressButton(again, kStart, kStartEdge));
    ASSERT_TRUE(WaitForButton(again, kFinishEdge));
    ExpectCompleteInstallation(other);
    ExpectEntries(other);
    again.Click(kFinish.x, kFinish.y);
    EXPECT_EQ(again.WaitForExit(kInstallWaitMs), 0u);
    ExpectSameFiles(before, SnapshotOf(kTinyTarget));
}

// The option that opens the page of the folder gives the folder no way
// around the rules of any folder named: a folder of the user's files gets a
// folder of Lumora's own, and a volume without room offers no start.
TEST_F(InstallerDriveTest, TheFolderPageOptionKeepsTheRulesOfTheFolder)
{
    struct TCase
    {
        const wchar_t* pstrFolder;
        // The folder a run started for it shows.
        const wchar_t* pstrShown;
        bool bRoom;
    };
    const TCase kCases[] = {
        { L"C:\\LumoraRun", L"C:\\LumoraRun\\Lumora", true },
        { L"R:\\Lumora", L"R:\\Lumora", false },
    };
    PutUserFiles(L"C:\\LumoraRun");
    for (const TCase& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.pstrFolder)));
        TFolderPageLook named = {};
        LookAtFolderPage(std::wstring(L"/D=") + test.pstrShown, false, named,
                         [&](const TFolderPageLook& now) { return now.bStartEnabled == test.bRoom; });
        TFolderPageLook restarted = {};
        LookAtFolderPage(
            std::wstring(L"/CHOOSEFOLDER=11 /D=") + test.pstrFolder, true, restarted,
            [&](const TFolderPageLook& now) { return now.field == named.field && now.bStartEnabled == test.bRoom; });
        EXPECT_TRUE(restarted.field == named.field);
        EXPECT_EQ(restarted.bStartEnabled, test.bRoom);
        EXPECT_EQ(named.bStartEnabled, test.bRoom);
    }
    EXPECT_FALSE(Exists(L"R:\\Lumora"));
    EXPECT_FALSE(Exists(L"C:\\LumoraRun\\Lumora"));
}

} // namespace installer_run
