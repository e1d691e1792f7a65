// The update finisher: what it accepts, how it deletes, and the real
// Uprelay.exe closing and deleting a stand-in updater in a run folder under %TEMP%.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "DirectoryTree.h"
#include "FileNameRuleCases.h"
#include "RemoveTree.h"
#include "RunFolderGuard.h"
#include "RunFolderLock.h"

namespace {

// Limit for a child to finish, for the destructor's wait after termination, and for the stub's
// window to appear.
const DWORD kProcessWaitMs = 30000;
const int kStubClosedExitCode = 7; // the stub's exit code after a handled WM_CLOSE

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring temp(buffer, length);
    // GetTempPathW returns the length without the terminator. The trailing backslash lets names be
    // appended directly.
    if (temp.back() != L'\\') temp.push_back(L'\\');
    return temp;
}

std::wstring UniqueName(const std::wstring& prefix)
{
    // The process id plus a counter keeps folder names apart within one run and between test
    // processes running side by side.
    static int counter = 0;
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteTextFile(const std::wstring& path, const char* text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT inside a void helper only leaves the helper; the test goes on and fails at its later
    // checks.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write the fixture file";
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
}

// A folder made like the updater's temporary run folder: holds "config".
class RunFolder
{
public:
    // By default the folder is new, uniquely named and directly under TEMP, which is the place the
    // finisher accepts.
    explicit RunFolder(const std::wstring& parent = TempFolder(), const std::wstring& name = UniqueName(L"lumora_fin_"))
        : m_path(parent + name + L"\\")
    {
        CreateDirectoryW(m_path.c_str(), nullptr);
        // The config file marks the folder as a run folder. Tests delete it or replace it with a
        // folder to get one the finisher must refuse.
        WriteTextFile(m_path + L"config", "[Config]\r\npath=C:\\Program Files\\Lumora\\\r\n");
    }
    // Removes whatever the test left, by the path without its trailing backslash.
    ~RunFolder() { RemoveTree(NoSlash()); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Drops the backslash the constructor appended, giving the form used for moves, junction
    // targets and RemoveTree.
    std::wstring NoSlash() const { return m_path.substr(0, m_path.size() - 1); }
    std::wstring operator/(const std::wstring& name) const { return m_path + name; }

private:
    std::wstring m_path;
};

class ChildProcess
{
public:
    ~ChildProcess()
    {
        // A child still running at the end is terminated with exit code 99 and waited for before
        // its handles close.
        if (!m_started) return;
        if (IsRunning()) {
            TerminateProcess(m_info.hProcess, 99);
            WaitForSingleObject(m_info.hProcess, kProcessWaitMs);
        }
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
    }

    bool Start(const std::wstring& exe, std::wstring commandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so it gets the buffer of the by-value
        // copy.
        m_started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_info) != FALSE;
        return m_started;
    }
    DWORD Wait(DWORD ms = kProcessWaitMs)
    {
        // STILL_ACTIVE is returned both for a child never started and for one still running after
        // ms. Either way it differs from the exit codes the tests expect.
        if (!m_started || WaitForSingleObject(m_info.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = 0;
        GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }
    bool IsRunning() const { return m_started && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD Id() const { return m_info.dwProcessId; }

private:
    PROCESS_INFORMATION m_info{};
    bool m_started = false;
};

// The stand-in updater, copied into a run folder under the updater's name and
// started; ready once its window with the updater's property exists.
class StubUpdater : public ChildProcess
{
public:
    bool Launch(const RunFolder& folder, const std::wstring& exeName = L"lumoraupd.exe", bool ignoreClose = false)
    {
        // The stub is copied into the run folder, so its executable lies there as the updater's
        // would.
        std::wstring stub = std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\finisher_stub_updater.exe";
        std::wstring exe = folder / exeName;
        if (!CopyFileW(stub.c_str(), exe.c_str(), FALSE)) return false;
        // The program path is quoted as the first argument. The extra word selects the stub
        // behaviour used by the test where close is ignored.
        if (!Start(exe, L"\"" + exe + L"\"" + (ignoreClose ? L" ignore-close" : L""))) return false;
        return WaitForWindow();
    }
    // True only while the window exists and still carries the updater's property.
    bool HasWindow() const { return IsWindow(m_window) && GetPropW(m_window, L"lumoravid_UpdateDlg"); }

private:
    bool WaitForWindow()
    {
        // Polls every 20 ms, for at most kProcessWaitMs and only while the process lives. A stub
        // that exits early fails the launch at once.
        for (DWORD waited = 0; waited < kProcessWaitMs && IsRunning(); waited += 20) {
            // Walks the top-level windows and takes the first one that belongs to the stub's
            // process and has the property.
            for (HWND wnd = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(wnd); wnd = GetWindow(wnd, GW_HWNDNEXT)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(wnd, &owner);
                if (owner == Id() && GetPropW(wnd, L"lumoravid_UpdateDlg")) {
                    m_window = wnd;
                    return true;
                }
            }
            Sleep(20);
        }
        return false;
    }
    HWND m_window = nullptr;
};

// Runs the real finisher with "Uprelay.exe " + arguments and returns its exit code.
DWORD RunUprelay(const std::wstring& arguments)
{
    ChildProcess finisher;
    std::wstring exe = std::wstring(LUMORA_TEST_BIN_DIR) + L"\\Uprelay.exe";
    // A failed start yields the system error with the top bit set (error 2 gives 0x80000002),
    // which cannot be mistaken for the expected 0.
    if (!finisher.Start(exe, L"Uprelay.exe " + arguments)) return GetLastError() | 0x80000000;
    return finisher.Wait();
}

// Junction as "mklink /J" makes it; false where the file system cannot.
bool CreateJunction(const std::wstring& link, const std::wstring& target)
{
    // The link starts as an empty directory, which the reparse point turns into a junction; it is
    // opened as a reparse point, not followed.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    // The substitute name is the target with the native prefix; the print name is the plain
    // target.
    std::wstring substitute = L"\\??\\" + target;
    USHORT substituteBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
    USHORT printBytes = static_cast<USHORT>(target.size() * sizeof(wchar_t));
    // REPARSE_DATA_BUFFER's mount point form: tag, lengths, then both names, each zero-terminated.
    std::vector<BYTE> buffer(8 + 8 + substituteBytes + 2 + printBytes + 2, 0);
    auto words = reinterpret_cast<USHORT*>(buffer.data());
    *reinterpret_cast<DWORD*>(buffer.data()) = IO_REPARSE_TAG_MOUNT_POINT;
    // The data length counts everything after the 8-byte header. For a 4-character target the
    // substitute is 8 characters (16 bytes) and the print name 8 bytes, so the buffer is
    // 8+8+16+2+8+2 = 44 and the data length is 36.
    words[2] = static_cast<USHORT>(buffer.size() - 8);
    words[4] = 0;
    words[5] = substituteBytes;
    // The print name starts after the substitute name and its 2-byte zero, at offset 18 in that
    // example.
    words[6] = static_cast<USHORT>(substituteBytes + 2);
    words[7] = printBytes;
    memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes);
    memcpy(buffer.data() + 16 + substituteBytes + 2, target.c_str(), printBytes);
    DWORD returned = 0;
    BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    DWORD attributes = GetFileAttributesW(link.c_str());
    // Success needs the reparse attribute as well as the ioctl's result. On any failure the empty
    // directory goes, so the caller can fall back to the prepared link.
    if (made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    RemoveDirectoryW(link.c_str());
    return false;
}

// ---- What the finisher accepts --------------------------------------------

TEST(FinisherArguments, UpdaterNameMustBeABareFileName)
{
    // The shared table gives each name and whether the finisher takes it as a bare file name.
    for (const FileNameRuleCase& c : kFileNameRuleCases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plainForFinisher) << testing::PrintToString(std::wstring(c.name));
}

TEST(FinisherArguments, OnlyTheUpdatersRunFolderUnderTempIsAccepted)
{
    RunFolder run;
    // Has config but is not directly under TEMP.
    RunFolder nested(run.Path(), L"inner");
    // A complete run folder, but under the build tree instead of TEMP.
    RunFolder outside(std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\", UniqueName(L"finisher_decoy_"));
    RunFolder withoutConfig;
    DeleteFileW((withoutConfig / L"config").c_str());
    RunFolder configIsFolder;
    DeleteFileW((configIsFolder / L"config").c_str());
    CreateDirectoryW((configIsFolder / L"config").c_str(), nullptr);
    std::wstring temp = TempFolder();
    std::wstring upper = run.Path();
    // An all-uppercase copy of the path, which must still be accepted.
    for (wchar_t& c : upper) c = towupper(c);

    struct Case
    {
        std::wstring folder;
        bool accepted;
    } cases[] = {
        { run.Path(), true },
        { run.NoSlash(), true },
        { upper, true },
        { run.Path() + L"inner\\..\\", true },
        { L"", false },
        { L"C:\\", false },
        { L"C:", false },
        { L"Z:\\", false },
        { temp, false },
        { temp.substr(0, temp.size() - 1), false },
        { run.Path() + L"..\\", false },
        { run.Path() + L"..\\..\\", false },
        { run.Path().substr(temp.size()), false }, // relative
        { run.Path() + L"*", false },
        { L"\\\\?\\" + run.Path(), false },
        { nested.Path(), false },
        { outside.Path(), false },
        { withoutConfig.Path(), false },
        { configIsFolder.Path(), false },
    };
    // Every accepted spelling, with or without backslash, in any case or through "inner\..\", must
    // resolve to the run folder itself.
    for (const Case& c : cases) {
        std::wstring verified = VerifiedRunFolder(c.folder);
        EXPECT_EQ(!verified.empty(), c.accepted) << testing::PrintToString(c.folder);
        if (c.accepted) {
            EXPECT_EQ(CompareStringOrdinal(verified.c_str(), -1, run.Path().c_str(), -1, TRUE), CSTR_EQUAL);
        }
    }
}

// A junction where the file system makes one; under Wine, which cannot, the
// Unix symbolic link the test's CMake fixture put into TEMP, which Wine shows
// as a linked folder.
TEST(FinisherArguments, RunFolderThatIsALinkIsRefused)
{
    RunFolder target;
    std::wstring link = TempFolder() + UniqueName(L"lumora_fin_link_");
    // Where no junction can be made, the test uses the link that the build's test setup placed in
    // TEMP; the assert explains when it is missing.
    const bool junction = CreateJunction(link, target.NoSlash());
    if (!junction) link = TempFolder() + L"lumora_fin_runlink";
    ASSERT_TRUE(Exists(link + L"\\config")) << "no junction and no prepared link (run through ctest)";
    // An empty result is the refusal.
    EXPECT_EQ(VerifiedRunFolder(link + L"\\"), L"");
    // Only a junction made here is removed; the prepared link stays for later runs.
    if (junction) RemoveDirectoryW(link.c_str());
}

// ---- How the folder is deleted --------------------------------------------

// Where the file system makes junctions; PreparedSymbolicLinkIsNotFollowed
// checks the same with a linked folder Wine can show.
TEST(DeleteDirectoryTree, JunctionIsRemovedWithoutTouchingItsTarget)
{
    RunFolder elsewhere;
    WriteTextFile(elsewhere / L"precious.txt", "keep");
    RunFolder run;
    WriteTextFile(run / L"file.txt", "x");
    // The junction inside the run folder points at a folder holding precious.txt and config, and
    // both must survive the deletion.
    if (!CreateJunction(run / L"linked", elsewhere.NoSlash()))
        GTEST_SKIP() << "this file system cannot make junctions (Wine cannot); "
                        "PreparedSymbolicLinkIsNotFollowed covers a linked folder here";

    DeleteDirectoryTree(run.Path());

    EXPECT_TRUE(Exists(elsewhere / L"precious.txt"));
    EXPECT_TRUE(Exists(elsewhere / L"config"));
    EXPECT_FALSE(Exists(run.Path()));
}

// Wine cannot make junctions; the test's CMake fixture made "run\linked" a Unix
// symbolic link to "target", which Wine shows as a linked folder.
TEST(DeleteDirectoryTree, PreparedSymbolicLinkIsNotFollowed)
{
    std::wstring links = std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\finisher_links\\";
    // Skips when the prepared link is absent, as when the test runs without the build's test
    // setup.
    if (!Exists(links + L"run\\linked\\precious.txt")) GTEST_SKIP() << "no prepared link (run through ctest)";
    WriteTextFile(links + L"run\\file.txt", "x");

    DeleteDirectoryTree(links + L"run\\");

    EXPECT_TRUE(Exists(links + L"target\\precious.txt"));
    EXPECT_FALSE(Exists(links + L"run\\file.txt"));
}

TEST(DeleteDirectoryTree, UndeletableFileKeepsItsFoldersAndNothingElse)
{
    RunFolder run;
    CreateDirectoryW((run / L"sub").c_str(), nullptr);
    WriteTextFile(run / L"sub\\locked.txt", "x");
    WriteTextFile(run / L"sub\\other.txt", "x");
    CreateDirectoryW((run / L"empty").c_str(), nullptr);
    // Opening without FILE_SHARE_DELETE keeps the file from being deleted while the handle is
    // open.
    HANDLE locked = CreateFileW((run / L"sub\\locked.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);

    // The handle closes only after the deletion. So the checks see what the deletion managed: the
    // held file and its folder stay, and everything else goes.
    DeleteDirectoryTree(run.Path());
    CloseHandle(locked);

    EXPECT_TRUE(Exists(run / L"sub\\locked.txt"));
    EXPECT_FALSE(Exists(run / L"sub\\other.txt"));
    EXPECT_FALSE(Exists(run / L"empty"));
    EXPECT_FALSE(Exists(run / L"config"));
}

// ---- The verified folder is what gets deleted -------------------------------

// The folder is moved away and another one put in its place between the check
// and the deletion: nothing of the newcomer is deleted.
TEST(RunFolderLock, FolderSwappedInAfterTheCheckIsNotDeleted)
{
    RunFolder run;
    WriteTextFile(run / L"a.txt", "x");
    CRunFolderLock lock;
    ASSERT_TRUE(lock.Acquire(run.Path()));
    EXPECT_TRUE(lock.StillTheSame());
    // Releasing lets the folder be moved below. StillTheSame must then notice the swap, though the
    // path is unchanged.
    lock.Release(); // as if the hold had been broken
    std::wstring moved = run.NoSlash() + L"_moved";
    ASSERT_TRUE(MoveFileW(run.NoSlash().c_str(), moved.c_str()));
    ASSERT_TRUE(CreateDirectoryW(run.NoSlash().c_str(), nullptr));
    WriteTextFile(run / L"config", "[Config]\r\n");
    WriteTextFile(run / L"precious.txt", "keep");

    EXPECT_FALSE(lock.StillTheSame());
    // The first callback reports whether the held folder is still in place and the second releases
    // the hold. With the check false, nothing of the newcomer may go.
    DeleteDirectoryTree(
        run.Path(), [&lock]() { return lock.StillTheSame(); }, [&lock]() { lock.Release(); });

    EXPECT_TRUE(Exists(run / L"precious.txt"));
    EXPECT_TRUE(Exists(run / L"config"));
    EXPECT_TRUE(Exists(moved + L"\\a.txt"));
    // The moved original is removed here, since RunFolder's destructor only knows the old path.
    RemoveTree(moved);
}

TEST(RunFolderLock, HeldFolderIsDeletedWholeWhenUnchanged)
{
    RunFolder run;
    CreateDirectoryW((run / L"Log").c_str(), nullptr);
    WriteTextFile(run / L"Log\\a.dmp", "x");
    WriteTextFile(run / L"lumoraupd.exe", "x");
    CRunFolderLock lock;
    ASSERT_TRUE(lock.Acquire(run.Path()));

    // With the hold unchanged, the whole folder goes, subfolder and files included.
    DeleteDirectoryTree(
        run.Path(), [&lock]() { return lock.StillTheSame(); }, [&lock]() { lock.Release(); });

    EXPECT_FALSE(Exists(run.Path()));
}

// Wine shows a Unix symbolic link as a linked folder: it is never taken as the run folder.
TEST(RunFolderLock, LinkIsNotAcquired)
{
    std::wstring links = std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\finisher_links\\";
    if (!Exists(links + L"runlink\\precious.txt")) GTEST_SKIP() << "no prepared link (run through ctest)";
    CRunFolderLock lock;
    // A linked folder is refused, and a lock that acquired nothing does not report the same
    // folder.
    EXPECT_FALSE(lock.Acquire(links + L"runlink\\"));
    EXPECT_FALSE(lock.StillTheSame());
}

// ---- Uprelay.exe end to end -----------------------------------------------

class FinisherRun : public ::testing::TestWithParam<bool>
{ };

TEST_P(FinisherRun, ClosesTheUpdaterAndDeletesItsFolder)
{
    RunFolder run;
    CreateDirectoryW((run / L"Log").c_str(), nullptr);
    // A nested folder with a file, which must go with the rest.
    WriteTextFile(run / L"Log\\2020-01-01 000000.dmp", "MDMP");
    StubUpdater updater;
    ASSERT_TRUE(updater.Launch(run));
    bool trailingBackslash = GetParam();

    // The parameter picks whether the folder argument ends in a backslash; both must work and exit
    // with 0.
    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + (trailingBackslash ? run.Path() : run.NoSlash())), 0u);

    // Exit code 7 shows the stub ended through its handled close, not by being killed.
    EXPECT_EQ(updater.Wait(), static_cast<DWORD>(kStubClosedExitCode)) << "closed through its window";
    EXPECT_FALSE(Exists(run.Path()));
}

// Runs the end-to-end case once with true and once with false.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutTrailingBackslash, FinisherRun, ::testing::Bool());

TEST(Uprelay, UpdaterAlreadyGoneFolderIsDeletedButDotFoldersStay)
{
    RunFolder run;
    // No updater is running here; the file only takes the place of its executable.
    WriteTextFile(run / L"lumoraupd.exe", "MZ");
    WriteTextFile(run / L".dotfile", "x");
    CreateDirectoryW((run / L"sub").c_str(), nullptr);
    CreateDirectoryW((run / L"sub\\deeper").c_str(), nullptr);
    WriteTextFile(run / L"sub\\deeper\\f.txt", "x");
    CreateDirectoryW((run / L".keep").c_str(), nullptr);
    WriteTextFile(run / L".keep\\x.txt", "x");

    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + run.Path()), 0u);

    // A folder starting with a dot stays, and with it the run folder itself; a file starting with
    // a dot goes.
    EXPECT_TRUE(Exists(run / L".keep\\x.txt"));
    EXPECT_TRUE(Exists(run.Path()));
    for (const wchar_t* gone : { L"lumoraupd.exe", L".dotfile", L"sub", L"config" })
        EXPECT_FALSE(Exists(run / gone)) << testing::PrintToString(std::wstring(gone));
}

TEST(Uprelay, UpdaterThatIgnoresCloseIsKilledAfterTheWait)
{
    RunFolder run;
    StubUpdater updater;
    // True starts the stub that ignores WM_CLOSE.
    ASSERT_TRUE(updater.Launch(run, L"lumoraupd.exe", true));

    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + run.Path()), 0u);

    // Exit code 0 comes from termination after the wait, distinct from the stub's own 7.
    EXPECT_EQ(updater.Wait(), 0u) << "terminated with exit code 0";
    EXPECT_FALSE(Exists(run.Path()));
}

TEST(Uprelay, SecondFinisherEndsAtOnceAndTouchesNothing)
{
    RunFolder run;
    StubUpdater updater;
    ASSERT_TRUE(updater.Launch(run));
    // Holding the finisher's named mutex first makes the finisher a second instance.
    HANDLE first = CreateMutexW(nullptr, FALSE, L"lumoravid_uprelay_mutex");
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + run.Path()), 0u);
    CloseHandle(first);

    EXPECT_TRUE(updater.IsRunning());
    EXPECT_TRUE(updater.HasWindow());
    EXPECT_TRUE(Exists(run / L"lumoraupd.exe"));
    EXPECT_TRUE(Exists(run / L"config"));
}

TEST(Uprelay, WrongArgumentsCloseAndDeleteNothing)
{
    RunFolder run;
    // A folder name with blanks, which splits into extra arguments when left unquoted.
    RunFolder blank(TempFolder(), UniqueName(L"lumora fin "));
    WriteTextFile(blank / L"lumoraupd.exe", "MZ");
    RunFolder outside(std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\", UniqueName(L"finisher_decoy_"));
    RunFolder nested(run.Path(), L"inner");
    // Victim and marker sit in TEMP beside the run folders; one list tries to reach victim by a
    // relative name.
    std::wstring victim = TempFolder() + UniqueName(L"lumora_fin_victim_") + L".txt";
    WriteTextFile(victim, "keep");
    std::wstring marker = TempFolder() + UniqueName(L"lumora_fin_marker_") + L".txt";
    WriteTextFile(marker, "keep");
    StubUpdater updater;
    ASSERT_TRUE(updater.Launch(run));

    const std::wstring argumentLists[] = {
        L"",
        L"lumoraupd.exe",
        L"lumoraupd.exe " + run.Path() + L" extra",
        L"lumoraupd.exe " + blank.Path(), // unquoted blank: more than two arguments
        L"lumoraupd.exe \"\"",
        L"..\\" + victim.substr(TempFolder().size()) + L" " + run.Path(),
        L"lumoraupd.exe " + TempFolder(),
        L"lumoraupd.exe " + run.Path() + L"..\\",
        L"lumoraupd.exe " + nested.Path(),
        L"lumoraupd.exe " + outside.Path(),
    };
    // Each refused list must still exit with 0 and leave the updater running with its window.
    // ASSERT stops at the first list that ended the updater, since later checks would mean
    // nothing.
    for (const std::wstring& arguments : argumentLists) {
        EXPECT_EQ(RunUprelay(arguments), 0u) << testing::PrintToString(arguments);
        ASSERT_TRUE(updater.IsRunning()) << testing::PrintToString(arguments);
        EXPECT_TRUE(updater.HasWindow()) << testing::PrintToString(arguments);
    }
    // No file named by any list, nor any folder's contents, was deleted.
    for (const std::wstring& kept :
         { run / L"lumoraupd.exe", run / L"config", nested / L"config", blank / L"lumoraupd.exe", blank / L"config",
           outside / L"config", victim, marker })
        EXPECT_TRUE(Exists(kept)) << testing::PrintToString(kept);
    DeleteFileW(victim.c_str());
    DeleteFileW(marker.c_str());
}

// The main program that a finished update restarted starts its own updater
// run at once: that run is no business of the finisher of the earlier one.
TEST(Uprelay, UpdaterRunningFromAnotherFolderIsNeitherClosedNorKilled)
{
    RunFolder finished;
    WriteTextFile(finished / L"lumoraupd.exe", "MZ");
    RunFolder next;
    StubUpdater nextRun;
    ASSERT_TRUE(nextRun.Launch(next));

    // The finished folder's updater file is not running, so only that folder goes; the other run's
    // stub must be left alone.
    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + finished.Path()), 0u);

    EXPECT_TRUE(nextRun.IsRunning());
    EXPECT_TRUE(nextRun.HasWindow());
    EXPECT_TRUE(Exists(next / L"lumoraupd.exe"));
    EXPECT_FALSE(Exists(finished.Path()));
}

TEST(Uprelay, OfTwoUpdatersOnlyTheOneInTheGivenFolderIsClosed)
{
    RunFolder finished;
    StubUpdater finishedRun;
    ASSERT_TRUE(finishedRun.Launch(finished));
    RunFolder next;
    StubUpdater nextRun;
    ASSERT_TRUE(nextRun.Launch(next));

    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + finished.Path()), 0u);

    // Only the stub in the given folder ends through its close; the other keeps running with its
    // files.
    EXPECT_EQ(finishedRun.Wait(), static_cast<DWORD>(kStubClosedExitCode)) << "closed through its own window";
    EXPECT_TRUE(nextRun.IsRunning());
    EXPECT_TRUE(nextRun.HasWindow());
    EXPECT_FALSE(Exists(finished.Path()));
    EXPECT_TRUE(Exists(next / L"lumoraupd.exe"));
}

TEST(Uprelay, UpdaterWhoseNameDiffersInCaseIsLeftRunning)
{
    RunFolder run;
    StubUpdater updater;
    // The stub runs under a name that differs from the argument only in case.
    ASSERT_TRUE(updater.Launch(run, L"LumoraUpd.exe"));

    // The name comparison is case-sensitive here: the updater is neither closed nor killed, and
    // its running executable keeps its file in place.
    EXPECT_EQ(RunUprelay(L"lumoraupd.exe " + run.Path()), 0u);

    EXPECT_TRUE(updater.IsRunning()) << "neither closed nor killed";
    EXPECT_TRUE(updater.HasWindow());
    EXPECT_TRUE(Exists(run / L"LumoraUpd.exe")) << "the running executable cannot be deleted";
}

} // namespace
