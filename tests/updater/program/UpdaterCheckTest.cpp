// lumoraupd.exe as a user meets it, end to end against the loopback update
// server: which manifest versions count as new for the real lumora.exe, checks
// that cannot succeed (an error page for a manifest, an address that does not
// decipher, a server that never answers), a setup that ends without reporting,
// leaving the wizard during a download, and what each button of its questions
// does. Each run ends in a message or a quiet end within a bounded time, gives
// the main program back, and leaves nothing that blocks the next check.
#include "AppDirectory.h"
#include "ClientVersion.h"
#include "DownloadManager.h"
#include "FileDigest.h"
#include "ManagerLock.h"
#include "ResumeRecordFile.h"
#include "SelfRelocation.h"
#include "StringCipher.h"
#include "TestProcesses.h"
#include "UpdateInstaller.h"
#include "UpdaterCipherKey.h"
#include "UpdaterRunTest.h"
#include "UpdaterTestSupport.h"
#include "UpdateManifestSigner.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A server that never answers is given up after one step's deadline (15 s).
const DWORD kHungRunLimitMs = 45000;
// The download steps' deadline these runs give the updater, and a bound on a
// forced run whose download gets no answer: the probe and every try of the
// transfer wait one step at most, beside the run's own start and end.
const wchar_t kTestStepMs[] = L"3000";
const DWORD kHungDownloadLimitMs = 60000;
const char kRestoreLine[] = "syscommand 0xf120";  // SC_RESTORE
const char kMinimizeLine[] = "syscommand 0xf020"; // SC_MINIMIZE

// The client point of the download page's cancel button, in the update
// button's row (see kUpdateButton).
const POINT kDownloadCancelButton = { 369, 292 };

// The question box's buttons, in client coordinates (UpdateMessageDlg.xml: a
// 400 x 270 box in a 1-px frame; its buttons, 68 x 24, stand 12 px into the
// 48-px row at the bottom, after left paddings of 54, 20 and 20 with three
// buttons, of 140 with one; the title strip's close button, 28 x 24, 3 px
// from its right end and its top).
const POINT kBoxYes = { 89, 245 };
const POINT kBoxNo = { 177, 245 };
const POINT kBoxCancel = { 265, 245 };
const POINT kBoxOk = { 175, 245 };
const POINT kBoxClose = { 382, 16 };

std::wstring WindowText(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// How often `text` occurs in `log`.
size_t CountOf(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// What a finished update leaves in the stand-ins' program folder: the main
// program, the logs of the stand-ins and the updater's own state (the
// highest manifest serial it accepted), nothing of the update.
const std::set<std::string> kFolderAfterUpdate = { "lumora.exe", "lumora_stub.log", "setup_stub.log", "updstate.ini" };
// What a refused download leaves: the same without the setup's log.
const std::set<std::string> kFolderAfterRefusal = { "lumora.exe", "lumora_stub.log", "updstate.ini" };

// Posted messages are handled in order: once a minimise posted after `sent`
// has been carried out, and the restore after it, so was `sent` and whatever
// it posted in turn. False when the window is gone meanwhile.
bool HandledAndStillThere(HWND window)
{
    PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!WaitFor([&]() { return !IsWindow(window) || IsIconic(window); }, 10000) || !IsWindow(window)) return false;
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    return WaitFor([&]() { return !IsWindow(window) || !IsIconic(window); }, 10000) && IsWindow(window);
}

class UpdaterCheckTest : public UpdaterRunTest
{
protected:
    void SetUp() override
    {
        PrepareRun(L"lumoraupd_check");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe",
                              (m_serverRoot + L"setup.exe").c_str(), FALSE));
        DeleteFileW((m_serverRoot + L"newupdate.ini.hang").c_str());
        DeleteFileW((m_serverRoot + L"newupdate.ini.query").c_str());
        DeleteFileW((m_serverRoot + L"setup.exe.hang").c_str());
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"LUMORA_UPDATE_STEP_MS", nullptr);
        EndProcess(m_updater);
        EndProcess(m_mainStub);
        EndMainProgramsOfTheFolder();
        // A main program restarted just as the updater ended has no window yet
        // to close; it must not hold the folder the next test makes anew.
        KillProcessesUnder(m_program);
        UpdaterRunTest::TearDown();
    }

    // A main program the updater restarted ends with the test.
    void EndMainProgramsOfTheFolder()
    {
        for (HWND main = FindMainWindow(0); main; main = FindMainWindow(0)) {
            PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0x800);
            for (int i = 0; i < 100 && IsWindow(main); ++i) Sleep(20);
            if (IsWindow(main)) break;
        }
    }

    HWND FindMainWindow(DWORD processId) { return FindProcessWindow(processId, L"LumoraStubMain", L"lumora", false); }

    std::string Encipher(const std::string& text) const
    {
        return StringCipher(text, MakeUpdaterCipherKey(), CipherEncode);
    }

    // The signed manifest a record keeps ("MANIFEST"/"DATA"), naming the setup
    // package in the program folder and its run arguments.
    std::string RecordedManifest(const std::string& arguments)
    {
        const std::string manifest =
            SignedManifest("[RUN]\r\nNAME=setup.exe" + arguments +
                           "\r\n[SETUP]\r\nVERSION=9.9\r\nNAME=setup.exe\r\nURL=" + Encipher(ServerUrl("setup.exe")) +
                           "\r\n" + DigestKeysOfFile(m_program + L"setup.exe", ""));
        return "[MANIFEST]\r\nDATA=" + ToHex(manifest) + "\r\n";
    }

    // As the update server publishes it: signed with the tests' key.
    void Publish(const std::string& text) { WriteWholeFile(m_serverRoot + L"newupdate.ini", SignedManifest(text)); }

    std::string SetupDigest() const { return DigestKeysOfFile(m_serverRoot + L"setup.exe", ""); }

    void ServeSetupManifest(const std::string& version, const std::string& runName, const std::string& setupUrl)
    {
        Publish("[RUN]\r\nNAME=" + runName + "\r\n[SETUP]\r\nVERSION=" + version + "\r\nFILE=" + version +
                "\r\nNEWFEATURES=one\\ntwo\r\nNAME=setup.exe\r\nURL=" + setupUrl + "\r\n" + SetupDigest());
    }

    // The manifest raises a hidden check ("S A") to a forced update.
    void ServeForcedSetup(const std::string& query)
    {
        Publish("[RUN]\r\nMODE=1\r\nNAME=setup.exe\r\n[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" +
                Encipher(ServerUrl("setup.exe" + query)) + "\r\n" + SetupDigest());
    }

    void ServeNewerSetup(const std::string& runName = "setup.exe", const std::string& query = "")
    {
        ServeSetupManifest("99.0", runName, Encipher(ServerUrl("setup.exe" + query)));
    }

    void UseTheRealMainProgram()
    {
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BIN_DIR L"\\lumora.exe", (m_program + L"lumora.exe").c_str(), FALSE));
    }

    // Waits for a visible window of the updater; null when the updater ends
    // first or the time is up.
    HWND WaitForWindow(const wchar_t* className, const wchar_t* property, DWORD limitMs = kRunLimitMs)
    {
        return WaitForUpdaterWindow(className, property, true, limitMs);
    }

    HWND WaitForWizard(DWORD limitMs = kRunLimitMs) { return WaitForWindow(L"UpdateDlg", nullptr, limitMs); }
    HWND WaitForMessageBox(DWORD limitMs = kRunLimitMs) { return WaitForWindow(L"Joyvale升级程序", nullptr, limitMs); }

    // A hidden check whose answer is "already the newest" ends without ever
    // showing a window; a new version shows the wizard.
    bool QuietCheckOffersUpdate()
    {
        StartUpdater(L"S A");
        HWND wizard = WaitForWizard();
        if (!wizard) {
            EXPECT_TRUE(UpdaterEnds());
            return false;
        }
        PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(UpdaterEnds());
        return true;
    }

    // The next check after a failed one: a hidden manual check ("S") that is
    // offered a new version shows the wizard, so the single-instance lock and
    // the program folder were left in order.
    void ExpectNextCheckWorks()
    {
        DeleteFileW((m_serverRoot + L"newupdate.ini.hang").c_str());
        ServeNewerSetup();
        StartUpdater(L"S");
        HWND wizard = WaitForWizard();
        EXPECT_NE(nullptr, wizard) << "the next check shows the new version";
        if (wizard) PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(UpdaterEnds());
    }

    // The main program runs, the user accepts the new version and the setup
    // started with `runName` logs `line`; the wizard is handed back.
    HWND UpdateWithSetupUntil(const std::string& runName, const std::string& line)
    {
        StartMainStub();
        if (HasFatalFailure()) return nullptr;
        ServeNewerSetup(runName);
        StartUpdater(L"S");
        HWND wizard = WaitForWizard();
        EXPECT_NE(nullptr, wizard);
        if (!wizard) return nullptr;
        PostClickTo(wizard, kUpdateButton);
        EXPECT_TRUE(WaitForLog(m_program + L"setup_stub.log", line)) << SetupLog();
        return wizard;
    }

    // A round of a table starts as a test does: the programs of the round
    // before ended, the program folder made anew.
    void BeginAfresh(const wchar_t* baseName = L"lumoraupd_check")
    {
        EndProcess(m_updater);
        EndProcess(m_mainStub);
        EndMainProgramsOfTheFolder();
        KillProcessesUnder(m_program);
        PrepareRun(baseName);
    }

    // One run of a package of several pieces killed while a record stands,
    // then the next run, which must continue where the record ends.
    void ExpectKilledDownloadResumes(const std::string& content, DWORD firstPiece)
    {
        const DWORD size = static_cast<DWORD>(content.size());
        // In place of the stand-in setup: a package of several pieces.
        WriteWholeFile(m_serverRoot + L"setup.exe", content);
        const std::wstring hold = m_serverRoot + L"setup.exe.query";
        WriteWholeFile(hold, "holdfrom=" + std::to_string(firstPiece));
        // No setup is run: the finished package stays in the program folder.
        ServeSetupManifest("99.0", "", Encipher(ServerUrl("setup.exe")));
        StartUpdater(L"S");
        HWND wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        PostClickTo(wizard, kUpdateButton);
        // Killed once a record claims bytes of the partial file.
        const std::wstring cfg = m_program + L"cache\\setup.exe.Cfg";
        auto recordedBytes = [&cfg]() {
            DWORD claimed = 0;
            std::vector<ResumeRecord> records;
            ResumeStamp stamp;
            bool stamped = false;
            if (ResumeRecordFile::Read(cfg, records, stamp, stamped))
                for (const ResumeRecord& record : records) claimed += record.received;
            return claimed;
        };
        // The wizard saves the list as the transfer starts, on its own thread:
        // on a loaded machine the first record can come before it.
        const std::wstring list = m_program + L"updatefile.list";
        WaitFor([&]() { return recordedBytes() > 0 && PathExists(list); }, kRunLimitMs);
        ASSERT_GT(recordedBytes(), 0u) << "no record claimed a byte while the download ran; the partial file holds "
                                       << ReadWholeFile(m_program + L"cache\\setup.exe_Tmp").size() << " bytes, "
                                       << UpdaterState();
        ASSERT_TRUE(PathExists(list)) << "no list names the running download; " << UpdaterState();
        TerminateProcess(m_updater.hProcess, 9);
        ASSERT_TRUE(UpdaterEnds());
        // What the record claims as the process ended: the record goes on
        // claiming more while the transfer runs, up to the kill.
        const DWORD claimed = recordedBytes();
        ExpectListNamesTheDownload(ServerUrl("setup.exe"), cfg);

        DeleteFileW((m_serverRoot + L"requests.log").c_str());
        DeleteFileW(hold.c_str());
        StartUpdater(L"S");
        wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        PostClickTo(wizard, kUpdateButton);
        ASSERT_TRUE(WaitFor([&]() { return ReadWholeFile(m_program + L"setup.exe").size() == size; }, kRunLimitMs))
            << "the program folder holds " << Listed(NamesIn(m_program)) << "; " << UpdaterState();
        EXPECT_TRUE(ReadWholeFile(m_program + L"setup.exe") == content) << "the finished file is the served one";
        const std::vector<DWORD> starts = DataRangeStarts(RequestLog(), "setup.exe");
        ASSERT_FALSE(starts.empty()) << RequestLog();
        const DWORD firstData = starts.front();
        printf("[ measured ] killed with %lu bytes recorded; the next run asked from byte %lu\n",
               static_cast<unsigned long>(claimed), static_cast<unsigned long>(firstData));
        EXPECT_GT(firstData, 0u);
        EXPECT_LE(firstData, claimed) << "never past what the record claims";
    }

    // The download list the killed run left, read as the next run reads it
    // (from the program folder): its task for `url` names "cache" and the
    // resume record `cfg` exactly.
    void ExpectListNamesTheDownload(const std::string& url, const std::wstring& cfg)
    {
        wchar_t previous[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, previous);
        ASSERT_TRUE(SetCurrentDirectoryW(m_program.c_str()));
        {
            CDownloadManager listed;
            listed.LoadDownloadList();
            ManagerLock hold(listed);
            auto task = listed.Tasks().find(url);
            EXPECT_TRUE(task != listed.Tasks().end() && task->second.downloader) << "no task for " << url;
            if (task != listed.Tasks().end() && task->second.downloader) {
                EXPECT_EQ(m_program + L"cache\\", task->second.downloader->folder);
                EXPECT_EQ(L"setup.exe", task->second.downloader->fileName);
                EXPECT_EQ(cfg, task->second.downloader->cfgFile);
            }
        }
        SetCurrentDirectoryW(previous);
    }

    // What the downloads have written into "cache" so far.
    ULONGLONG BytesInCache()
    {
        ULONGLONG bytes = 0;
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((m_program + L"cache\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return 0;
        do {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                GetFileAttributesExW((m_program + L"cache\\" + entry.cFileName).c_str(), GetFileExInfoStandard, &data))
                bytes += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        } while (FindNextFileW(find, &entry));
        FindClose(find);
        return bytes;
    }

    // A visible box of the updater other than `other`.
    HWND WaitForAnotherBox(HWND other)
    {
        HWND found = nullptr;
        WaitFor(
            [&]() {
                for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                    DWORD owner = 0;
                    GetWindowThreadProcessId(w, &owner);
                    wchar_t name[32] = {};
                    GetClassNameW(w, name, 32);
                    if (w != other && owner == m_updater.dwProcessId && IsWindowVisible(w) &&
                        wcscmp(name, L"Joyvale升级程序") == 0)
                        found = w;
                }
                return found != nullptr;
            },
            kRunLimitMs);
        return found;
    }

    std::string MainLog() { return ReadWholeFile(m_program + L"lumora_stub.log"); }
    std::string SetupLog() { return ReadWholeFile(m_program + L"setup_stub.log"); }
    std::string RequestLog() { return ReadWholeFile(m_serverRoot + L"requests.log"); }
};

TEST_F(UpdaterCheckTest, TheMainProgramCarriesTheVersionItsWindowShows)
{
    std::wstring fileVersion;
    QueryFileVersion(LUMORA_TEST_BIN_DIR L"\\lumora.exe", fileVersion);
    EXPECT_EQ(std::wstring(ClientVersion()), fileVersion);
    EXPECT_EQ(L"版本 : " + fileVersion, VersionLabelText());
    // Every deliverable carries the same version.
    for (const wchar_t* name : { L"lumoraupd.exe", L"Uprelay.exe", L"LumoraPlugin.dll" }) {
        SCOPED_TRACE(Utf8Of(name));
        std::wstring version;
        QueryFileVersion(std::wstring(LUMORA_TEST_BIN_DIR L"\\") + name, version);
        EXPECT_EQ(fileVersion, version);
    }
}

TEST_F(UpdaterCheckTest, OnlyAVersionNewerThanTheInstalledOneIsOffered)
{
    UseTheRealMainProgram();
    std::wstring installed;
    QueryFileVersion(m_program + L"lumora.exe", installed);
    ASSERT_EQ(std::wstring(ClientVersion()), installed);
    const std::string same = Utf8Of(installed);
    struct Case
    {
        std::string version;
        bool offered;
    };
    const Case cases[] = {
        { same, false },        { "2.0", false },    { "1.0", false }, { "0.9", false },
        { same + ".0", false }, { "2.0.0.2", true }, { "2.1", true },  { "3.0", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        WriteWholeFile(m_program + L"updatefile.list", "kept from an earlier run");
        ServeSetupManifest(c.version, "setup.exe", Encipher(ServerUrl("setup.exe")));
        EXPECT_EQ(c.offered, QuietCheckOffersUpdate());
        if (!c.offered) {
            EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
            EXPECT_FALSE(PathExists(m_program + L"cache")) << "no empty folder is left per check";
        }
    }
    // Nothing was downloaded: the wizard only offered.
    EXPECT_EQ(std::string::npos, RequestLog().find("setup.exe"));
    // No check left its answers in WinINet's cache (entries of earlier runs
    // name other ports).
    EXPECT_EQ(std::vector<std::string>{}, CachedUrlsContaining("127.0.0.1:" + Utf8Of(m_port) + "/"));
}

TEST_F(UpdaterCheckTest, ACheckWithoutAUsableAnswerIsAFailureNotTheNewest)
{
    struct Case
    {
        const char* what;
        bool served;
        std::string manifest;
        // What the failure record says of it.
        std::vector<std::string> cause;
        // The server's behaviour for every request of the manifest.
        const char* query = "";
    };
    const std::string newer =
        "[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" + Encipher(ServerUrl("setup.exe")) + "\r\n" +
        SetupDigest();
    const Case cases[] = {
        { "no manifest on the server", false, "", { "HTTP status 404" } },
        { "an error page answered with 200",
          true,
          SignedManifest("<html><head><title>502</title></head><body>Bad Gateway</body></html>"),
          { "manifest refused: manifest", "no SETUP, RUN or FILE section" } },
        { "an address that does not decipher",
          true,
          SignedManifest("[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=notciphertext\r\n" +
                         SetupDigest()),
          { "manifest refused: SETUP address that does not decipher to a web address" } },
        { "a newer setup without a signature", true, newer, { "manifest refused: signature" } },
        { "a newer setup signed by another key", true, SignedWithOtherKey(newer), { "manifest refused: signature" } },
        // The signed manifest over and over, without a length: no more than
        // the manifest's bound is read.
        { "a manifest without a length and without an end",
          true,
          SignedManifest(newer),
          { "refused",
            "a body longer than the file may be (past the manifest's bound of " +
                std::to_string(CDownloadPublic::kMaxManifestBytes) + " bytes)" },
          "endless=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.served)
            WriteWholeFile(m_serverRoot + L"newupdate.ini", c.manifest);
        else
            DeleteFileW((m_serverRoot + L"newupdate.ini").c_str());
        WriteWholeFile(m_serverRoot + L"newupdate.ini.query", c.query);
        const size_t answered = TestServer::AnswersFor("newupdate.ini").size();
        // Interactive: the error box, never the "newest" page.
        ForgetFailureRecords();
        StartUpdater(L"");
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(L"错误", WindowText(box));
        SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(UpdaterEnds());
        ExpectOneFailureRecord(ServerUrl("newupdate.ini"), c.cause);
        // Quiet: an end without any window, and the same record.
        ForgetFailureRecords();
        StartUpdater(L"S A");
        EXPECT_EQ(nullptr, WaitForWindow(nullptr, nullptr));
        EXPECT_TRUE(UpdaterEnds());
        ExpectOneFailureRecord(ServerUrl("newupdate.ini"), c.cause);
        EXPECT_EQ(std::string::npos, ReadWholeFile(m_program + L"Log\\update.log").find("notciphertext"))
            << "no enciphered text is recorded";
        EXPECT_FALSE(PathExists(m_program + L"cache"));
        EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
        // What the server handed over for both checks: the bound each, and
        // what the sockets hold on the way.
        std::vector<TestServer::Answer> answers;
        ASSERT_TRUE(
            WaitFor([&]() { return (answers = TestServer::AnswersFor("newupdate.ini")).size() >= answered + 2; },
                    kHungRunLimitMs));
        unsigned long long sent = 0;
        for (size_t i = answered; i < answers.size(); ++i) sent += answers[i].body;
        EXPECT_LT(sent, 2 * (2ull * CDownloadPublic::kMaxManifestBytes + (16ull << 20)));
    }
    DeleteFileW((m_serverRoot + L"newupdate.ini.query").c_str());
    ExpectNextCheckWorks();
}

TEST_F(UpdaterCheckTest, AServerThatNeverAnswersEndsTheCheckInBoundedTime)
{
    ServeNewerSetup();
    WriteWholeFile(m_serverRoot + L"newupdate.ini.hang", "");
    // The hidden manual check ends quietly and frees the lock.
    StartUpdater(L"S");
    EXPECT_EQ(nullptr, WaitForWindow(nullptr, nullptr, kHungRunLimitMs));
    ASSERT_TRUE(UpdaterEnds(kHungRunLimitMs)) << "the check waits without an end";
    EXPECT_NE(std::string::npos, RequestLog().find("newupdate.ini"));
    // The interactive check says it failed.
    StartUpdater(L"");
    HWND box = WaitForMessageBox(kHungRunLimitMs);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"错误", WindowText(box));
    SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(UpdaterEnds());
    ExpectNextCheckWorks();
}

// A forced run shows nothing while it downloads: a download whose server
// never answers, or stalls in the middle of the file, must still end the run
// within the steps' deadlines, or it would hold the single-instance lock and
// every later check would do nothing. The main program stays as it was.
TEST_F(UpdaterCheckTest, AForcedRunWhoseDownloadGetsNoAnswerEndsInBoundedTime)
{
    StartMainStub();
    SetEnvironmentVariableW(L"LUMORA_UPDATE_STEP_MS", kTestStepMs);
    struct Case
    {
        const char* what;
        const char* query;
        bool hang;
    } cases[] = {
        { "the setup's server never answers", "", true },
        { "the setup's body stalls", "?stall=20000", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServeForcedSetup(c.query);
        if (c.hang) WriteWholeFile(m_serverRoot + L"setup.exe.hang", "");
        const ULONGLONG started = GetTickCount64();
        StartUpdater(L"S A");
        EXPECT_EQ(nullptr, WaitForWindow(nullptr, nullptr, kHungDownloadLimitMs)) << "a forced run shows nothing";
        ASSERT_TRUE(UpdaterEnds(kHungDownloadLimitMs)) << "the run waits on its download without an end";
        printf("[ measured ] %s: the forced run ended after %llu ms\n", c.what, GetTickCount64() - started);
        EXPECT_NE(std::string::npos, RequestLog().find("setup.exe" + std::string(c.query)));
        EXPECT_EQ("", SetupLog()) << "no setup runs without its file";
        // A forced run leaves the main program alone until its files are in:
        // it still runs, neither closed nor asked to quit nor left minimized.
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0));
        EXPECT_NE(nullptr, FindMainWindow(m_mainStub.dwProcessId));
        EXPECT_EQ(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
        EXPECT_EQ(std::string::npos, MainLog().find(kMinimizeLine)) << MainLog();
        DeleteFileW((m_serverRoot + L"setup.exe.hang").c_str());
    }
    SetEnvironmentVariableW(L"LUMORA_UPDATE_STEP_MS", nullptr);
    ExpectNextCheckWorks();
}

TEST_F(UpdaterCheckTest, ASetupThatEndsWithoutReportingIsAFailedInstall)
{
    StartMainStub();
    ServeNewerSetup("setup.exe /noreport");
    StartUpdater(L"S");
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard);
    PostClickTo(wizard, kUpdateButton);
    // Downloaded, main program closed, setup started and gone: the user is told.
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box) << SetupLog();
    EXPECT_EQ(L"错误", WindowText(box));
    EXPECT_NE(std::string::npos, SetupLog().find("ended without a report"));
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(UpdaterEnds());
    // The main program runs again, and the working files are gone.
    HWND main = nullptr;
    for (int i = 0; i < 200 && !main; ++i) {
        main = FindMainWindow(0);
        if (!main) Sleep(50);
    }
    EXPECT_NE(nullptr, main) << "the main program was started again";
    EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
    EXPECT_FALSE(PathExists(m_program + L"cache"));
    // The setup ran: its package leaves the program folder and its record
    // goes, so no later start runs it again unasked.
    EXPECT_FALSE(PathExists(m_program + L"setup.exe"));
    EXPECT_FALSE(HasPendingInstall(m_program));
    // The next start offers the update again and waits for the user.
    EXPECT_TRUE(QuietCheckOffersUpdate());
    EXPECT_EQ(1u, CountOf(SetupLog(), "arguments")) << SetupLog();
    EXPECT_NE(nullptr, FindMainWindow(0)) << "not closed by the next start";
}

// A setup that reported its finish and then stays open (its last page read
// for longer than a glance) is waited for: its package goes once it has
// ended, and nothing of the update is left in the program folder.
TEST_F(UpdaterCheckTest, ASetupThatStaysOpenAfterItsFinishIsWaitedForAndRemoved)
{
    UpdateWithSetupUntil("setup.exe /linger=12000", "lingers");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, SetupLog().find("ended")) << "the updater ended before the setup it started";
    EXPECT_TRUE(WaitFor([&]() { return FindMainWindow(0) != nullptr; }, kRunLimitMs)) << "the main program runs";
    EXPECT_EQ(Listed(kFolderAfterUpdate), Listed(NamesIn(m_program)));
    EXPECT_FALSE(HasPendingInstall(m_program));
}

// A whole update into a program folder whose name the ANSI code page cannot
// spell: the check, the download, the setup's run and the clean-up all reach
// the folder by its own name, and it ends as an update in any folder does.
TEST_F(UpdaterCheckTest, AnUpdateInstallsIntoAFolderTheCodePageCannotSpell)
{
    ASSERT_FALSE(AnsiCodePageSpells(kNameOutsideTheCodePage)) << "the folder must be one the code page cannot spell";
    BeginAfresh(kNameOutsideTheCodePage);
    UpdateWithSetupUntil("setup.exe", "ended");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, SetupLog().find("/updateDlg=")) << SetupLog();
    EXPECT_TRUE(WaitFor([&]() { return FindMainWindow(0) != nullptr; }, kRunLimitMs)) << "the main program runs";
    EXPECT_EQ(Listed(kFolderAfterUpdate), Listed(NamesIn(m_program)));
    EXPECT_FALSE(HasPendingInstall(m_program));
}

// During the installation the wizard's close button is disabled; the keys
// and the window commands that would close it do nothing either, and the
// installation ends as it would have: the main program runs again and the
// update leaves nothing behind.
TEST_F(UpdaterCheckTest, NoCloseEndsTheWizardDuringTheInstallation)
{
    HWND wizard = UpdateWithSetupUntil("setup.exe /waitfor=go", "progress 15000 visible 1");
    ASSERT_FALSE(HasFailure());
    const struct
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } closes[] = {
        { "Esc", WM_KEYDOWN, VK_ESCAPE, 0x00010001 },       { "Enter", WM_KEYDOWN, VK_RETURN, 0x001C0001 },
        { "Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x203E0001 },     { "the taskbar's close", WM_SYSCOMMAND, SC_CLOSE, 0 },
        { "a close from another program", WM_CLOSE, 0, 0 },
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.what);
        PostMessageW(wizard, c.message, c.wParam, c.lParam);
        ASSERT_TRUE(HandledAndStillThere(wizard)) << "the wizard was closed in the middle of the installation";
        EXPECT_TRUE(IsWindowVisible(wizard));
    }
    WriteWholeFile(m_program + L"go", "");
    ASSERT_TRUE(UpdaterEnds());
    DeleteFileW((m_program + L"go").c_str());
    EXPECT_NE(std::string::npos, SetupLog().find("went on")) << SetupLog();
    EXPECT_TRUE(WaitFor([&]() { return FindMainWindow(0) != nullptr; }, kRunLimitMs)) << "the main program runs";
    EXPECT_EQ(Listed(kFolderAfterUpdate), Listed(NamesIn(m_program)));
    EXPECT_FALSE(HasPendingInstall(m_program));
}

// A recorded setup whose replays never got through (each run crashed or was
// killed after it had closed the main program) is not replayed a third time:
// the record goes and the main program is left running.
TEST_F(UpdaterCheckTest, ARecordReplayedTwiceIsDroppedAndTheMainProgramStays)
{
    StartMainStub();
    ASSERT_TRUE(
        CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe", (m_program + L"setup.exe").c_str(), FALSE));
    WriteWholeFile(m_program + L"uprelay.ini",
                   "[FORCE]\r\nNEXTTIME=1\r\nNAME=" + Utf8Of(m_program) + "setup.exe|\r\nREPLAYS=2\r\n" +
                       RecordedManifest(""));
    WriteWholeFile(m_serverRoot + L"newupdate.ini", "[SETUP]\r\nVERSION=0.0\r\n");
    StartUpdater(L"S A");
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_EQ("", SetupLog()) << "the setup did not run again";
    EXPECT_FALSE(PathExists(m_program + L"uprelay.ini"));
    EXPECT_FALSE(PathExists(m_program + L"setup.exe"));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0));
    EXPECT_EQ(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
}

// Each run that begins a replay counts itself before it closes the main
// program: what a crash at any later point leaves is a record one replay
// nearer its end.
TEST_F(UpdaterCheckTest, AReplayCountsItselfBeforeItClosesTheMainProgram)
{
    StartMainStub();
    ASSERT_TRUE(
        CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe", (m_program + L"setup.exe").c_str(), FALSE));
    // The record names the package's bytes and keeps its signed manifest, as
    // a forced run writes it.
    WriteWholeFile(m_program + L"uprelay.ini",
                   "[FORCE]\r\nNEXTTIME=1\r\nNAME=" + Utf8Of(m_program) + "setup.exe|/hold\r\n" +
                       DigestKeysOfFile(m_program + L"setup.exe", "") + RecordedManifest(" /hold"));
    StartUpdater(L"S A");
    ASSERT_TRUE(WaitForLog(m_program + L"setup_stub.log", "progress 15000"));
    EXPECT_EQ(1u, GetPrivateProfileIntW(L"FORCE", L"REPLAYS", 0, (m_program + L"uprelay.ini").c_str()));
    EXPECT_EQ(0u, GetPrivateProfileIntW(L"FORCE", L"NEXTTIME", 1, (m_program + L"uprelay.ini").c_str()))
        << "marked running before it started";
    // The updater is killed while the setup runs; the setup then ends
    // unfinished. The next start does not run it again.
    EndProcess(m_updater);
    ASSERT_TRUE(WaitForLog(m_program + L"setup_stub.log", "ended without completing"));
    WriteWholeFile(m_serverRoot + L"newupdate.ini", "[SETUP]\r\nVERSION=0.0\r\n");
    StartUpdater(L"S A");
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_EQ(1u, CountOf(SetupLog(), "arguments")) << SetupLog();
    EXPECT_FALSE(HasPendingInstall(m_program));
    EXPECT_FALSE(PathExists(m_program + L"setup.exe"));
}

// A download the user stops, or one that failed and is given up, ends the run
// with the main program restored as it was, never closed.
TEST_F(UpdaterCheckTest, LeavingADownloadGivesTheMainProgramBack)
{
    const struct
    {
        const char* what;
        const char* query;
        bool stopByUser;
        const wchar_t* boxTitle;
        WPARAM answer;
    } cases[] = {
        { "stopped: the wizard's box asks about the download, \"是\" stops", "?rate=8000", true, L"提示", VK_RETURN },
        { "failed: the error box, \"取消\" gives up", "?status=404", false, L"错误", VK_ESCAPE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
        DeleteFileW((m_serverRoot + L"requests.log").c_str());
        StartMainStub();
        ServeNewerSetup("setup.exe", c.query);
        StartUpdater(L"S");
        HWND wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard);
        ASSERT_TRUE(WaitForLog(m_program + L"lumora_stub.log", kMinimizeLine));
        PostClickTo(wizard, kUpdateButton);
        if (c.stopByUser) {
            ASSERT_TRUE(WaitForLog(m_serverRoot + L"requests.log", "setup.exe"));
            PostClickTo(wizard, kDownloadCancelButton);
        }
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.boxTitle, WindowText(box));
        SendMessageW(box, WM_KEYDOWN, c.answer, 0);
        ASSERT_TRUE(UpdaterEnds());
        EXPECT_TRUE(WaitForLog(m_program + L"lumora_stub.log", kRestoreLine, 5000)) << MainLog();
        EXPECT_TRUE(IsWindowVisible(FindMainWindow(m_mainStub.dwProcessId)));
        EXPECT_EQ(std::string::npos, MainLog().find("syscommand 0xf060")); // not closed
        ExpectNextCheckWorks();
        EndProcess(m_mainStub);
    }
}

// A download refused for what the server sent (a body without end, a length
// past the manifest's size, bytes that are not the signed ones) and given up
// in the error box leaves nothing of the update: no list to continue from, no
// "cache", no package; the main program is given back and the next check
// works.
TEST_F(UpdaterCheckTest, ARefusedDownloadLeavesNothingOfTheUpdate)
{
    const std::string setup = ReadWholeFile(m_serverRoot + L"setup.exe");
    ASSERT_GT(setup.size(), 1u);
    std::string otherBytes = setup;
    otherBytes[otherBytes.size() / 2] ^= 0x5A;
    const std::string size = std::to_string(setup.size());
    const struct
    {
        const char* what;
        const char* query;
        std::string digestOf; // the bytes the signed manifest names
        std::vector<std::string> cause;
    } cases[] = {
        { "a body without a length and without an end",
          "?endless=1",
          setup,
          { "refused", "a body longer than the file may be (the signed SIZE is " + size + ")" } },
        { "a length past the manifest's size",
          "",
          setup.substr(0, setup.size() - 1),
          { "length " + size + " bytes, the signed SIZE is " + std::to_string(setup.size() - 1) } },
        { "bytes other than the signed ones",
          "",
          otherBytes,
          { "expected SIZE=" + size + " SHA256=" + DigestOfBytes(otherBytes).sha256,
            "found SIZE=" + size + " SHA256=" + DigestOfBytes(setup).sha256 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetFailureRecords();
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
        DeleteFileW((m_serverRoot + L"requests.log").c_str());
        StartMainStub();
        Publish("[RUN]\r\nNAME=setup.exe\r\n[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" +
                Encipher(ServerUrl("setup.exe" + std::string(c.query))) + "\r\n" + DigestKeys(c.digestOf, ""));
        StartUpdater(L"S");
        HWND wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard);
        PostClickTo(wizard, kUpdateButton);
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(L"错误", WindowText(box));
        EXPECT_NE(std::string::npos, RequestLog().find("setup.exe")) << "the download was tried";
        SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(UpdaterEnds());
        ExpectOneFailureRecord(ServerUrl("setup.exe"), c.cause);
        std::set<std::string> expected = kFolderAfterRefusal;
        expected.insert("Log");
        EXPECT_EQ(Listed(expected), Listed(NamesIn(m_program)));
        EXPECT_FALSE(HasPendingInstall(m_program));
        EXPECT_TRUE(WaitForLog(m_program + L"lumora_stub.log", kRestoreLine, 5000)) << MainLog();
        EXPECT_EQ("", SetupLog()) << "no setup runs without its file";
        EndProcess(m_mainStub);
    }
    ExpectNextCheckWorks();
}

// The updater is killed in the middle of a download: the next run continues
// the partial file instead of fetching it from byte 0, and the finished file
// is the served one byte for byte. A record claims what was written every
// mebibyte or second; the server holds the request for the piece after the
// first, so the kill lands while a record stands, however slow this machine.
// The same in a program folder whose name the ANSI code page cannot spell:
// the list and the resume record there name it exactly.
TEST_F(UpdaterCheckTest, AKilledDownloadResumesWhereItsRecordsEnd)
{
    const DWORD kSize = 24 * 1024 * 1024;
    const DWORD kFirstPiece = 16 * 1024 * 1024; // the engine's piece
    std::string content(kSize, '\0');
    for (DWORD i = 0; i < kSize; ++i) content[i] = static_cast<char>((i * 2654435761u) >> 24);
    ASSERT_FALSE(AnsiCodePageSpells(kNameOutsideTheCodePage))
        << "the second folder must be one the code page cannot spell";
    for (const wchar_t* base : { L"lumoraupd_check", kNameOutsideTheCodePage }) {
        SCOPED_TRACE(Utf8Of(base));
        BeginAfresh(base);
        ExpectKilledDownloadResumes(content, kFirstPiece);
    }
}

// The forced run's restart prompt, "程序功能模块更新，需要重新启动软件！", offers
// "是", "否" and "取消": "是" restarts now (the main program is closed, the
// setup runs with the wizard's handle, the main program comes back); "否"
// (not now), "取消" and the box's own close leave the main program running,
// start nothing and keep the whole install for the next start.
TEST_F(UpdaterCheckTest, EachButtonOfTheRestartPromptDoesWhatItsWordSays)
{
    const struct
    {
        const char* button;
        POINT at;
        bool restarts;
    } answers[] = {
        { "是", kBoxYes, true },
        { "否", kBoxNo, false },
        { "取消", kBoxCancel, false },
        { "the close button", kBoxClose, false },
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        BeginAfresh();
        StartMainStub();
        ServeForcedSetup("");
        StartUpdater(L"S A");
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box) << "the restart prompt";
        EXPECT_EQ(L"提示", WindowText(box));
        PostClickTo(box, answer.at);
        ASSERT_TRUE(UpdaterEnds());
        if (answer.restarts) {
            EXPECT_NE(std::string::npos, SetupLog().find("/updateDlg=")) << SetupLog();
            EXPECT_NE(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
            EXPECT_TRUE(WaitFor([&]() { return FindMainWindow(0) != nullptr; }, kRunLimitMs)) << "not back";
            EXPECT_FALSE(HasPendingInstall(m_program));
            EXPECT_EQ(Listed(kFolderAfterUpdate), Listed(NamesIn(m_program)));
        } else {
            EXPECT_EQ("", SetupLog());
            EXPECT_EQ(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program runs on";
            EXPECT_TRUE(HasPendingInstall(m_program)) << "the install waits for the next start";
        }
    }
}

// Stopping a download asks "正在下载更新，是否停止下载并退出？" with "是", "否"
// and "取消": "否" (do not stop), "取消" (do not leave) and the box's own
// close let the download run on under the wizard; "是" stops it and gives
// the main program back as it was, never closed.
TEST_F(UpdaterCheckTest, EachButtonOfTheDownloadQuestionDoesWhatItsWordSays)
{
    StartMainStub();
    ServeNewerSetup("setup.exe", "?rate=8000");
    StartUpdater(L"S");
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard);
    ASSERT_TRUE(WaitForLog(m_program + L"lumora_stub.log", kMinimizeLine));
    PostClickTo(wizard, kUpdateButton);
    ASSERT_TRUE(WaitFor([&]() { return BytesInCache() > 0; }, kRunLimitMs)) << "the download never began";
    const struct
    {
        const char* button;
        POINT at;
    } goOn[] = { { "否", kBoxNo }, { "取消", kBoxCancel }, { "the close button", kBoxClose } };
    for (const auto& answer : goOn) {
        SCOPED_TRACE(answer.button);
        PostClickTo(wizard, kDownloadCancelButton);
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(L"提示", WindowText(box));
        PostClickTo(box, answer.at);
        ASSERT_TRUE(WaitFor([&]() { return !IsWindow(box); }, kRunLimitMs)) << "the box stays";
        ASSERT_TRUE(HandledAndStillThere(wizard)) << "the wizard left";
        const ULONGLONG written = BytesInCache();
        EXPECT_TRUE(WaitFor([&]() { return BytesInCache() > written; }, kRunLimitMs)) << "the download stopped";
    }
    PostClickTo(wizard, kDownloadCancelButton);
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box);
    PostClickTo(box, kBoxYes);
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_TRUE(WaitForLog(m_program + L"lumora_stub.log", kRestoreLine, 5000)) << MainLog();
    EXPECT_EQ(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
    EXPECT_EQ("", SetupLog());
}

// After "是" to the restart prompt the main program is closed for the
// install. A setup package that then cannot be put in place (another program
// holds a file of its name in the program folder) is no silent restart: the
// wizard says the update failed, and the main program comes back once that
// is read, with nothing of the update left.
TEST_F(UpdaterCheckTest, ASetupPackageLostAfterTheRestartPromptIsSaid)
{
    StartMainStub();
    ServeForcedSetup("");
    const std::wstring inTheWay = m_program + L"setup.exe";
    WriteWholeFile(inTheWay, "another program's file");
    HANDLE held = CreateFileW(inTheWay.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    StartUpdater(L"S A");
    HWND prompt = WaitForMessageBox();
    ASSERT_NE(nullptr, prompt) << "the restart prompt";
    PostClickTo(prompt, kBoxYes);
    HWND box = WaitForAnotherBox(prompt);
    CloseHandle(held);
    ASSERT_NE(nullptr, box) << "the failure was not said";
    EXPECT_EQ(L"错误", WindowText(box));
    EXPECT_NE(nullptr, FindProcessWindow(m_updater.dwProcessId, L"UpdateDlg", nullptr, true))
        << "the box stands on the wizard";
    EXPECT_NE(std::string::npos, MainLog().find("syscommand 0xf060")) << MainLog();
    PostClickTo(box, kBoxOk);
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_EQ("", SetupLog());
    EXPECT_TRUE(WaitFor([&]() { return FindMainWindow(0) != nullptr; }, kRunLimitMs)) << "the main program is not back";
    std::set<std::string> expected = kFolderAfterRefusal;
    expected.insert("setup.exe");
    EXPECT_EQ(Listed(expected), Listed(NamesIn(m_program)));
    EXPECT_EQ("another program's file", ReadWholeFile(inTheWay));
    EXPECT_FALSE(HasPendingInstall(m_program));
}

} // namespace
