// lumoraupd.exe end to end: the real program against the loopback update
// server, a program folder with a stub main program, and a stub setup package
// that reports progress to the wizard. Each run is the temporary run (a copy
// in a fresh TEMP folder with "config" naming the program folder), driven by
// real window messages.
#include "AppDirectory.h"
#include "AnsiText.h"
#include "DownloadManager.h"
#include "FileDigest.h"
#include "HugeCopyData.h"
#include "SelfRelocation.h"
#include "StringCipher.h"
#include "UpdaterCipherKey.h"
#include "TestProcesses.h"
#include "UpdaterRunTest.h"
#include "UpdaterTestSupport.h"
#include "UpdateManifestSigner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring Profile(const std::wstring& file, const wchar_t* section, const wchar_t* key)
{
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", value, 1024, file.c_str());
    return value;
}

// Every file under `folder` with its bytes, apart from the updater's working
// files and state and the logs of the stand-ins.
std::map<std::wstring, std::string> FolderBytes(const std::wstring& folder, const std::wstring& under = std::wstring())
{
    std::map<std::wstring, std::string> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + under + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        const std::wstring name = under + entry.cFileName;
        if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0) continue;
        bool working = false;
        for (const wchar_t* own : { L"cache", L"updatefile.list", L"uprelay.ini", L"updstate.ini", L"lumora_stub.log" })
            working = working || _wcsicmp(name.c_str(), own) == 0;
        if (working) continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            auto inner = FolderBytes(folder, name + L"\\");
            files.insert(inner.begin(), inner.end());
        } else {
            files[name] = ReadWholeFile(folder + name);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return files;
}

// A file handle closed however the test ends: one left open by a failed
// assertion would keep the program folder from being removed, and every later
// test from making it anew.
struct HandleCloser
{
    void operator()(HANDLE handle) const
    {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using HeldHandle = std::unique_ptr<void, HandleCloser>;

// The note the updater's pause point writes into TEMP; deleting it lets the
// run go on.
std::wstring PauseNote()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"lumora_pause_point.txt";
}

class UpdaterWizardTest : public UpdaterRunTest
{
protected:
    void SetUp() override
    {
        PrepareRun(L"lumoraupd_e2e");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_main.exe",
                              (m_program + L"lumora.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe",
                              (m_serverRoot + L"setup.exe").c_str(), FALSE));
        m_payload = std::string(70000, 'p') + "end";
        WriteWholeFile(m_serverRoot + L"a.dat", m_payload);
    }

    void TearDown() override
    {
        // The server's root serves every later test: a slowed package would
        // slow them all.
        DeleteFileW((m_serverRoot + L"setup.exe.query").c_str());
        UpdaterRunTest::TearDown();
    }

    std::string EncipheredSetupUrl() const
    {
        return StringCipher(ServerUrl("setup.exe"), MakeUpdaterCipherKey(), CipherEncode);
    }

    // A manifest offering version 9.9 of the setup package (the stub main
    // program has no version, so it is always older) and, optionally, a file.
    // `runLines` go into the "RUN" section after its NAME; `fileName` is the
    // one FILE entry when withFile.
    void ServeManifest(const std::string& runName, bool withFile, const std::string& runLines = std::string(),
                       const std::string& fileName = "a.dat")
    {
        std::string text = "[RUN]\r\nNAME=" + runName + "\r\n" + runLines;
        if (withFile)
            text += "[FILE]\r\nNUMBER=1\r\nPATH1=\r\nNAME1=" + fileName + "\r\nVERSION1=1.0\r\n" +
                DigestKeysOfFile(m_serverRoot + std::wstring(fileName.begin(), fileName.end()), "1");
        text += "[SETUP]\r\nVERSION=9.9\r\nFILE=9.9\r\nNEWFEATURES=one\\ntwo\r\nNAME=setup.exe\r\nURL=" +
            EncipheredSetupUrl() + "\r\n" + DigestKeysOfFile(m_serverRoot + L"setup.exe", "");
        WriteWholeFile(m_serverRoot + L"newupdate.ini", SignedManifest(text));
    }

    void ServeNewestManifest()
    {
        WriteWholeFile(m_serverRoot + L"newupdate.ini", SignedManifest("[SETUP]\r\nVERSION=0.0\r\n"));
    }

    // A window looked for by class must be visible; the wizard, found by its
    // property, may still be hidden.
    HWND WaitForWindow(const wchar_t* className, const wchar_t* property, DWORD limitMs = kRunLimitMs)
    {
        return WaitForUpdaterWindow(className, property, className != nullptr, limitMs);
    }

    HWND WaitForWizard() { return WaitForWindow(nullptr, L"lumoravid_UpdateDlg"); }
    HWND WaitForMessageBox() { return WaitForWindow(L"Joyvale升级程序", nullptr); }

    // Waits until the wizard is visible (it starts hidden in the quiet modes).
    bool WaitVisible(HWND window)
    {
        for (DWORD waited = 0; waited < kRunLimitMs; waited += 50) {
            if (IsWindowVisible(window)) return true;
            if (WaitForSingleObject(m_updater.hProcess, 50) == WAIT_OBJECT_0) return false;
        }
        return false;
    }

    std::string SetupLog() { return ReadWholeFile(m_program + L"setup_stub.log"); }
    std::string MainLog() { return ReadWholeFile(m_program + L"lumora_stub.log"); }
    std::wstring Pending() { return m_program + L"uprelay.ini"; }

    // The number of the recorded move whose target is `name`, 0 when none is.
    int RecordedMoveOf(const std::wstring& name)
    {
        const int count = _wtoi(Profile(Pending(), L"FILE", L"NUMBER").c_str());
        for (int i = 1; i <= count; ++i) {
            std::wstring move = Profile(Pending(), L"FILE", (L"FILES" + std::to_wstring(i)).c_str());
            if (move.size() > name.size() && move.compare(move.size() - name.size(), name.size(), name) == 0) return i;
        }
        return 0;
    }

    // A forced run with a file and a setup to install, whose restart prompt
    // the user answers "not now": Esc, like "取消".
    void PostponeForcedRun()
    {
        LaunchMainStub();
        ServeManifest("setup.exe /S", true);
        StartUpdater(L"F");
        HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box) << "the restart prompt; " << UpdaterState();
        wchar_t title[32] = {};
        GetWindowTextW(box, title, 32);
        EXPECT_STREQ(L"提示", title);
        SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(UpdaterEnds());
    }

    // An interactive run with nothing new: what `send` does to its visible
    // wizard leaves the wizard there, and Enter still closes it.
    template <class Send> void ExpectTheWizardOutlives(Send send)
    {
        ServeNewestManifest();
        StartUpdater(L"");
        HWND wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        ASSERT_TRUE(WaitVisible(wizard));
        send(wizard);
        EXPECT_TRUE(IsWindow(wizard) && IsWindowVisible(wizard)) << "the wizard went";
        EXPECT_EQ(0, SendMessageW(wizard, WM_KEYDOWN, VK_RETURN, 0));
        EXPECT_TRUE(UpdaterEnds());
    }

    std::string m_payload;
};

const char kQuitRequestLine[] = "syscommand 0xf060 0x800";

TEST_F(UpdaterWizardTest, SilentQuietRunWithNothingNewEndsWithoutAWindow)
{
    ServeNewestManifest();
    StartUpdater(L"S A");
    // Watch the whole run: no wizard may ever become visible.
    EXPECT_EQ(nullptr, WaitForWindow(L"UpdateDlg", nullptr));
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
}

TEST_F(UpdaterWizardTest, EnterAndEscapeCloseTheWizard)
{
    ServeNewestManifest();
    for (WPARAM key : { static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>(VK_ESCAPE) }) {
        SCOPED_TRACE(key);
        StartUpdater(L"");
        HWND wizard = WaitForWizard();
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        EXPECT_TRUE(WaitVisible(wizard));
        EXPECT_NE(0, GetWindowLongPtrW(wizard, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_EQ(0, SendMessageW(wizard, WM_KEYDOWN, key, 0));
        EXPECT_TRUE(UpdaterEnds());
    }
}

// Each key does what the button the page shows does. On the new version's
// page Enter is its highlighted "立即更新" (the download starts), Esc and Alt+F4
// are the close button (the wizard ends, nothing fetched); on the download
// page Esc and Alt+F4, like the close button, and Enter, like its one button
// "取消", ask "正在下载更新，是否停止下载并退出？", and "取消" there lets the
// download run on.
TEST_F(UpdaterWizardTest, EachKeyDoesWhatTheVisibleButtonDoesOnEachPage)
{
    const LPARAM kAltHeld = 1 << 29;
    WriteWholeFile(m_serverRoot + L"setup.exe.query", "rate=8000");
    ServeManifest("setup.exe", false);
    const std::wstring requests = m_serverRoot + L"requests.log";
    const struct
    {
        const char* what;
        bool downloading;
        UINT message;
        WPARAM key;
        LPARAM flags;
    } cases[] = {
        { "Enter on the new version's page", false, WM_KEYDOWN, VK_RETURN, 0 },
        { "Esc on the new version's page", false, WM_KEYDOWN, VK_ESCAPE, 0 },
        { "Alt+F4 on the new version's page", false, WM_SYSKEYDOWN, VK_F4, kAltHeld },
        { "Esc on the download page", true, WM_KEYDOWN, VK_ESCAPE, 0 },
        { "Alt+F4 on the download page", true, WM_SYSKEYDOWN, VK_F4, kAltHeld },
        { "Enter on the download page", true, WM_KEYDOWN, VK_RETURN, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(requests.c_str());
        StartUpdater(L"S");
        HWND wizard = WaitForWindow(L"UpdateDlg", nullptr);
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        if (c.downloading) {
            PostClickTo(wizard, kUpdateButton);
            ASSERT_TRUE(WaitForLog(requests, "setup.exe")) << "the download started; " << UpdaterState();
        }
        PostMessageW(wizard, c.message, c.key, c.flags);
        if (!c.downloading && c.key == VK_RETURN) {
            EXPECT_TRUE(WaitForLog(requests, "setup.exe")) << "the download started; " << UpdaterState();
            EXPECT_TRUE(IsWindow(wizard));
        } else if (!c.downloading) {
            EXPECT_TRUE(UpdaterEnds());
            EXPECT_EQ(std::string::npos, ReadWholeFile(requests).find("setup.exe")) << ReadWholeFile(requests);
        } else {
            HWND box = WaitForMessageBox();
            ASSERT_NE(nullptr, box) << "waited for the close button's question; " << UpdaterState();
            EXPECT_EQ(L"提示", WindowTitle(box));
            SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
            EXPECT_TRUE(WaitFor([&]() { return !IsWindow(box); }, kRunLimitMs)) << "the question stays";
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_updater.hProcess, 0)) << "the download runs on";
            EXPECT_TRUE(IsWindow(wizard));
        }
        EndProcess(m_updater);
    }
}

// Any local program can send the wizard megabytes of WM_COPYDATA: it does
// not go away, and still answers the user.
TEST_F(UpdaterWizardTest, MegabytesOfCopyDataDoNotEndTheWizard)
{
    ExpectTheWizardOutlives([](HWND wizard) { SendHugeCopyData(wizard, 0); });
}

// Blocks shorter than the setup's progress report, empty ones and ones with
// no data, as any local program can send them: the running wizard takes each
// as nothing, stays, and still answers the user.
TEST_F(UpdaterWizardTest, ShortCopyDataBlocksFromAnotherProgramLeaveTheWizardWorking)
{
    ExpectTheWizardOutlives([](HWND wizard) {
        char bytes[4] = { 0x70, 0x17, 0, 0 };
        for (DWORD size = 0; size <= 4; ++size) {
            SCOPED_TRACE(size == 4 ? std::string("no data") : std::to_string(size) + " bytes");
            COPYDATASTRUCT block = { 0, size == 4 ? 0 : size, size == 4 ? nullptr : bytes };
            DWORD_PTR result = 0;
            EXPECT_NE(0,
                      SendMessageTimeoutW(wizard, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block), SMTO_ABORTIFHUNG,
                                          5000, &result))
                << "the wizard did not take the block";
            EXPECT_TRUE(IsWindow(wizard) && IsWindowVisible(wizard)) << "the wizard went";
        }
    });
}

TEST_F(UpdaterWizardTest, SilentRunShowsTheNewVersionAndMinimizesTheMainProgram)
{
    LaunchMainStub();
    ServeManifest("setup.exe", false);
    // The server's log holds the requests of every test before: this run's
    // part follows.
    const size_t logBefore = ReadWholeFile(m_serverRoot + L"requests.log").size();
    StartUpdater(L"S");
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard) << UpdaterState();
    ASSERT_TRUE(WaitVisible(wizard));
    EXPECT_EQ(WS_EX_APPWINDOW, GetWindowLongPtrW(wizard, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW));
    // Nothing is downloaded before the user agrees.
    const std::string requests = ReadWholeFile(m_serverRoot + L"requests.log").substr(logBefore);
    EXPECT_NE(std::string::npos, requests.find("newupdate.ini")) << requests;
    EXPECT_EQ(std::string::npos, requests.find("setup.exe")) << requests;
    PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, MainLog().find("syscommand 0xf020")); // SC_MINIMIZE
    EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine));
}

TEST_F(UpdaterWizardTest, ForcedRunPostponedByTheUserRecordsThePendingInstall)
{
    ASSERT_NO_FATAL_FAILURE(PostponeForcedRun());

    const std::wstring cache = m_program + L"cache\\";
    EXPECT_EQ(L"2", Profile(Pending(), L"FILE", L"NUMBER"));
    EXPECT_EQ(cache + L"a.dat|" + m_program + L"a.dat", Profile(Pending(), L"FILE", L"FILES1"));
    EXPECT_EQ(cache + L"setup.exe|" + m_program + L"setup.exe", Profile(Pending(), L"FILE", L"FILES2"));
    EXPECT_EQ(L"1", Profile(Pending(), L"FORCE", L"NEXTTIME"));
    EXPECT_EQ(m_program + L"setup.exe|/S", Profile(Pending(), L"FORCE", L"NAME"));
    // Nothing is moved while the main program runs on: the downloads wait in
    // "cache", whole, for the next run.
    EXPECT_FALSE(PathExists(m_program + L"a.dat"));
    EXPECT_EQ(m_payload, ReadWholeFile(cache + L"a.dat"));
    EXPECT_EQ(ReadWholeFile(m_serverRoot + L"setup.exe"), ReadWholeFile(cache + L"setup.exe"));
    // Neither the setup nor the quit request happened.
    EXPECT_EQ("", SetupLog());
    EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine));

    // The next run installs from that download: quit request, then the setup
    // with its arguments and the wizard's handle.
    StartUpdater(L"S F");
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard) << UpdaterState();
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, MainLog().find(kQuitRequestLine));
    std::string expected = "/S /updateDlg=" + std::to_string(reinterpret_cast<LONG_PTR>(wizard)) + "]";
    EXPECT_NE(std::string::npos, SetupLog().find(expected)) << SetupLog();
    EXPECT_FALSE(PathExists(Pending()));
    // The postponed file arrived whole, out of "cache".
    EXPECT_EQ(m_payload, ReadWholeFile(m_program + L"a.dat"));
    EXPECT_FALSE(PathExists(cache + L"a.dat"));
    // The setup file goes once the setup has ended.
    for (int i = 0; i < 100 && PathExists(m_program + L"setup.exe"); ++i) Sleep(100);
    EXPECT_FALSE(PathExists(m_program + L"setup.exe"));
}

// "cache" may change between the download and a later run: the record
// keeps the manifest's size and SHA-256 of each file, and the run that
// carries it out moves only files that still match. A changed file is
// neither installed nor kept; the verified setup still runs.
TEST_F(UpdaterWizardTest, PostponedFileWhoseBytesChangedIsNotInstalled)
{
    ASSERT_NO_FATAL_FAILURE(PostponeForcedRun());
    const std::wstring cache = m_program + L"cache\\";
    EXPECT_EQ(std::to_wstring(m_payload.size()), Profile(Pending(), L"FILE", L"SIZE1"));
    EXPECT_EQ(64u, Profile(Pending(), L"FILE", L"SHA2561").size());
    EXPECT_EQ(64u, Profile(Pending(), L"FORCE", L"SHA256").size());
    WriteWholeFile(cache + L"a.dat", "changed in the cache");

    StartUpdater(L"S F");
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_FALSE(PathExists(m_program + L"a.dat"));
    EXPECT_FALSE(PathExists(cache + L"a.dat"));
    EXPECT_NE(std::string::npos, SetupLog().find("/S /updateDlg=")) << SetupLog();
}

// A forced run closes the wizard once the setup runs, so the setup's progress
// reports go nowhere: what is checked is the start and the clean-up.
TEST_F(UpdaterWizardTest, ForcedInstallStartsTheSetupWithTheWizardHandleThenCleansUp)
{
    LaunchMainStub();
    ServeManifest("setup.exe", false);
    StartUpdater(L"F");
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box) << UpdaterState();
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard) << UpdaterState();
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0); // "是": restart now
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, MainLog().find(kQuitRequestLine));
    // The main program it closed runs again, started by the run's end.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program was not closed";
    EXPECT_TRUE(AnotherMainProgramRuns());
    // A bare setup name: the parameters begin with the blank.
    std::string log = SetupLog();
    EXPECT_NE(std::string::npos, log.find(" /updateDlg=" + std::to_string(reinterpret_cast<LONG_PTR>(wizard)) + "]"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("/S")) << log;
    EXPECT_FALSE(PathExists(Pending()));
    EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
    for (int i = 0; i < 100 && PathExists(m_program + L"setup.exe"); ++i) Sleep(100);
    EXPECT_FALSE(PathExists(m_program + L"setup.exe"));
}

// A setup package that an earlier run downloaded and listed as finished in
// "updatefile.list" is installed without being fetched again: the wizard loads
// the list when it starts.
TEST_F(UpdaterWizardTest, FinishedDownloadOfAnEarlierRunIsInstalledWithoutFetching)
{
    LaunchMainStub();
    ServeManifest("setup.exe", false);
    const std::wstring cache = m_program + L"cache\\";
    ASSERT_TRUE(CreateDirectoryW(cache.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileW((m_serverRoot + L"setup.exe").c_str(), (cache + L"setup.exe").c_str(), FALSE));
    // The server no longer has it: a fetch would fail the run.
    ASSERT_TRUE(DeleteFileW((m_serverRoot + L"setup.exe").c_str()));
    {
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(m_program.c_str()); // the list lives in the install folder
        CDownloadManager earlier;
        earlier.Lock();
        CompletedDownload& done = earlier.Finished()[ServerUrl("setup.exe")];
        done.listName = L"setup.exe";
        done.downloadPath = cache;
        done.version = L"9.9";
        done.fileSize = static_cast<DWORD>(ReadWholeFile(cache + L"setup.exe").size());
        earlier.Unlock();
        earlier.SaveDownloadList();
        SetCurrentDirectoryW(previous);
    }
    ASSERT_TRUE(PathExists(m_program + L"updatefile.list"));
    const size_t logBefore = ReadWholeFile(m_serverRoot + L"requests.log").size();

    StartUpdater(L"F");
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "the restart prompt; " << UpdaterState();
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard) << UpdaterState();
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0); // restart now
    ASSERT_TRUE(UpdaterEnds());

    std::string log = SetupLog();
    EXPECT_NE(std::string::npos, log.find("/updateDlg=" + std::to_string(reinterpret_cast<LONG_PTR>(wizard)))) << log;
    const std::string requests = ReadWholeFile(m_serverRoot + L"requests.log").substr(logBefore);
    EXPECT_NE(std::string::npos, requests.find("newupdate.ini")); // this run's log part
    EXPECT_EQ(std::string::npos, requests.find("setup.exe")) << requests;
}

// The record in "uprelay.ini" may be written by anyone: it says what is
// still to do, never what that is. A replay acts only on the signed manifest
// the record keeps, once it verifies again; a record whose manifest does not
// (none, edited, of a lower serial than one accepted) goes, and nothing else
// changes: no move, no start, no deletion, the main program runs on.
TEST_F(UpdaterWizardTest, AForgedOrEditedRecordChangesNothing)
{
    const std::wstring cache = m_program + L"cache\\";
    const std::wstring outside = m_temp + L"lumoraupd_e2e\\outside\\";
    RemoveTree(outside);
    for (const std::wstring& folder : { cache, outside })
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // The uninstaller is a stand-in that logs its start like the setup.
    ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe", (m_program + L"uninst.exe").c_str(),
                          FALSE));
    WriteWholeFile(outside + L"letter.doc", "the user's");
    const std::string signedManifest =
        SignedManifest("[MANIFEST]\r\nSERIAL=3\r\nEXPIRES=" + ExpiresInDays(30) +
                       "\r\n[RUN]\r\nNAME=setup.exe /S\r\n"
                       "[SETUP]\r\nVERSION=9.9\r\nNAME=setup.exe\r\nURL=" +
                       EncipheredSetupUrl() + "\r\n" + DigestKeysOfFile(m_serverRoot + L"setup.exe", ""));
    std::string edited = signedManifest;
    edited.replace(edited.find("NAME=setup.exe /S"), 17, "NAME=setup.exe /X");
    const std::string moves = "[FILE]\r\nFILES1=" + ToAnsi(cache) + "good.dat|" + ToAnsi(m_program) + "good.dat\r\n" +
        "SIZE1=4\r\nSHA2561=770e607624d689265ca6c44884d0807d9b054d23c473c106c72be9de08b7376c\r\n" +
        "FILES2=" + ToAnsi(cache) + "away.dat|" + ToAnsi(outside) + "away.dat\r\n" +
        "SIZE2=4\r\nSHA2562=378ce56a9d146d5174c89d1c0353d7f8e2244e89bb83935a5b1bdcf5e74b4e7f\r\nNUMBER=2\r\n" +
        "[FORCE]\r\nNEXTTIME=1\r\nNAME=" + ToAnsi(m_program) + "uninst.exe|/S\r\n";
    const struct
    {
        const char* what;
        std::string manifest; // kept in the record
        const char* state;    // the highest serial accepted before
    } cases[] = {
        { "moves and a setup without a manifest", "", nullptr },
        { "a manifest edited after signing", edited, nullptr },
        { "a manifest of a lower serial than one accepted", signedManifest, "[MANIFEST]\r\nSERIAL=4\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW((m_program + L"updstate.ini").c_str());
        if (c.state) WriteWholeFile(m_program + L"updstate.ini", c.state);
        WriteWholeFile(cache + L"good.dat", "good");
        WriteWholeFile(cache + L"away.dat", "away");
        // The package in "cache" is another program than the one published.
        WriteWholeFile(cache + L"setup.exe", "MZ not the published setup");
        std::string record = moves;
        if (!c.manifest.empty()) record += "[MANIFEST]\r\nDATA=" + ToHex(c.manifest) + "\r\n";
        WriteWholeFile(Pending(), record);
        LaunchMainStub();
        const auto programBefore = FolderBytes(m_program);
        const auto outsideBefore = FolderBytes(outside);
        ServeNewestManifest();

        StartUpdater(L"S F");
        ASSERT_TRUE(UpdaterEnds());

        EXPECT_TRUE(programBefore == FolderBytes(m_program));
        EXPECT_TRUE(outsideBefore == FolderBytes(outside));
        EXPECT_EQ("", SetupLog()) << "neither the uninstaller nor a package started";
        EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine)) << MainLog();
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program runs on";
        EXPECT_EQ("good", ReadWholeFile(cache + L"good.dat"));
        EXPECT_FALSE(PathExists(Pending()));
        EndProcess(m_mainStub);
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
    }
    RemoveTree(outside);
}

// A file in use cannot be replaced now: it stays in "cache" and in the
// record, so the next run puts it in place; the rest of the install goes on.
TEST_F(UpdaterWizardTest, ForcedInstallLeavesATargetInUseInCacheAndInTheRecord)
{
    LaunchMainStub();
    ServeManifest("setup.exe", true);
    WriteWholeFile(m_program + L"a.dat", "in use");
    HeldHandle held(CreateFileW((m_program + L"a.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, held.get());
    StartUpdater(L"F");
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "the restart prompt; " << UpdaterState();
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0); // restart now
    const bool ended = UpdaterEnds();
    held.reset();
    ASSERT_TRUE(ended);

    const std::wstring cache = m_program + L"cache\\";
    EXPECT_NE(std::string::npos, SetupLog().find("/updateDlg=")) << "the install went on";
    EXPECT_EQ("in use", ReadWholeFile(m_program + L"a.dat"));
    EXPECT_EQ(m_payload, ReadWholeFile(cache + L"a.dat"));
    EXPECT_EQ(L"2", Profile(Pending(), L"FILE", L"NUMBER"));
    EXPECT_EQ(cache + L"a.dat|" + m_program + L"a.dat", Profile(Pending(), L"FILE", L"FILES1"));
}

// A setup package that is not there after the download, or whose name the
// updater refuses, is never started: the main program comes back and the
// record keeps no setup to start.
TEST_F(UpdaterWizardTest, ADownloadIsHeldFromItsCheckUntilItsUse)
{
    // The package cannot be taken away or changed in "cache" while the restart
    // prompt waits, after the downloads were checked: what runs is what was
    // checked.
    LaunchMainStub();
    ServeManifest("setup.exe /S", false);
    StartUpdater(L"F");
    HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "the restart prompt; " << UpdaterState();
    const std::wstring cached = m_program + L"cache\\setup.exe";
    ASSERT_TRUE(PathExists(cached));
    EXPECT_FALSE(DeleteFileW(cached.c_str()));
    EXPECT_FALSE(MoveFileW(cached.c_str(), (m_program + L"cache\\moved.exe").c_str()));
    HANDLE writer = CreateFileW(cached.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, writer);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0); // restart now
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_NE(std::string::npos, SetupLog().find("/S /updateDlg=")) << SetupLog();
}

// The manifest or a download may change between the check and the install
// (the updater pauses there, where its test build is told to): the manifest
// counts as it was verified, never as the file says later; a download that
// no longer has the manifest's bytes refuses the whole install before the
// main program is closed or anything is moved or started.
TEST_F(UpdaterWizardTest, AChangeBetweenTheCheckAndTheInstallIsNeverInstalled)
{
    m_updaterDir = LUMORA_TEST_SEAMS_UPDATER_DIR;
    SetEnvironmentVariableW(L"LUMORA_TEST_PAUSE_AT", L"install");
    const std::wstring cache = m_program + L"cache\\";
    const std::string otherManifest =
        SignedManifest("[MANIFEST]\r\nSERIAL=1\r\nEXPIRES=" + ExpiresInDays(30) +
                       "\r\n[RUN]\r\nNAME=setup.exe /EVIL\r\n"
                       "NUMBER=1\r\nFILE1=uninst.exe /S\r\n[SETUP]\r\nVERSION=9.9\r\nNAME=setup.exe\r\nURL=" +
                       EncipheredSetupUrl() + "\r\n" + DigestKeysOfFile(m_serverRoot + L"setup.exe", ""));
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool installed;
    } cases[] = {
        { "the setup package replaced", [&]() { WriteWholeFile(cache + L"setup.exe", "MZ another program"); }, false },
        { "the setup package gone", [&]() { DeleteFileW((cache + L"setup.exe").c_str()); }, false },
        { "a file replaced", [&]() { WriteWholeFile(cache + L"a.dat", "other bytes"); }, false },
        { "the manifest replaced by another signed one",
          [&]() { WriteWholeFile(cache + L"newupdate.ini", otherManifest); }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW((m_program + L"setup_stub.log").c_str());
        DeleteFileW((m_program + L"a.dat").c_str());
        DeleteFileW(PauseNote().c_str());
        LaunchMainStub();
        const auto before = FolderBytes(m_program);
        ServeManifest("setup.exe /S", true);
        StartUpdater(L"F");
        bool paused = false;
        for (DWORD waited = 0; waited < kRunLimitMs && !paused; waited += 50) {
            paused = PathExists(PauseNote());
            if (!paused) Sleep(50);
        }
        ASSERT_TRUE(paused) << "the run pauses before its install";
        c.change();
        DeleteFileW(PauseNote().c_str());
        if (c.installed) {
            HWND box = WaitForMessageBox();
            ASSERT_NE(nullptr, box) << "the restart prompt; " << UpdaterState();
            SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
        }
        ASSERT_TRUE(UpdaterEnds());
        if (c.installed) {
            // The manifest as it was checked: its own arguments, its own file.
            EXPECT_NE(std::string::npos, SetupLog().find("/S /updateDlg=")) << SetupLog();
            EXPECT_EQ(std::string::npos, SetupLog().find("/EVIL")) << SetupLog();
            EXPECT_TRUE(m_payload == ReadWholeFile(m_program + L"a.dat"));
        } else {
            EXPECT_EQ("", SetupLog());
            EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine)) << MainLog();
            EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program runs on";
            EXPECT_TRUE(before == FolderBytes(m_program));
        }
        EndProcess(m_mainStub);
        KillProcessesUnder(m_program);
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
        for (int i = 0; i < 100 && PathExists(m_program + L"setup.exe"); ++i) Sleep(100);
    }
    SetEnvironmentVariableW(L"LUMORA_TEST_PAUSE_AT", nullptr);
}

// A signed manifest replayed from before (a lower serial than one accepted)
// or past its expiry time is a failed check: nothing is fetched, closed,
// moved or started, and the main program runs on.
TEST_F(UpdaterWizardTest, AReplayedOrExpiredManifestChangesNothing)
{
    const std::string offer = "[RUN]\r\nMODE=1\r\nNAME=setup.exe /S\r\n[FILE]\r\nNUMBER=1\r\nNAME1=a.dat\r\n" +
        DigestKeysOfFile(m_serverRoot + L"a.dat", "1") +
        "[SETUP]\r\nVERSION=9.9\r\nNAME=setup.exe\r\nURL=" + EncipheredSetupUrl() + "\r\n" +
        DigestKeysOfFile(m_serverRoot + L"setup.exe", "");
    const struct
    {
        const char* what;
        std::string release;
        const char* cause; // what the failure record says of it
    } cases[] = {
        { "a lower serial", "[MANIFEST]\r\nSERIAL=4\r\nEXPIRES=" + ExpiresInDays(30) + "\r\n",
          "manifest refused: serial lower than one accepted before (5): \"4\"" },
        { "expired", "[MANIFEST]\r\nSERIAL=6\r\nEXPIRES=2021-01-01T00:00:00Z\r\n",
          "manifest refused: expired manifest: \"2021-01-01T00:00:00Z\"" },
        { "an expiry more than a year and a day ahead", "[MANIFEST]\r\nSERIAL=6\r\nEXPIRES=9999-12-31T00:00:00Z\r\n",
          "manifest refused: expiry more than 366 days ahead: \"9999-12-31T00:00:00Z\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile(m_program + L"updstate.ini", "[MANIFEST]\r\nSERIAL=5\r\n");
        LaunchMainStub();
        ForgetFailureRecords();
        RemoveDirectoryW((m_program + L"Log").c_str());
        const auto before = FolderBytes(m_program);
        WriteWholeFile(m_serverRoot + L"newupdate.ini", SignedManifest(c.release + offer));
        const size_t logBefore = ReadWholeFile(m_serverRoot + L"requests.log").size();
        StartUpdater(L"F");
        ASSERT_TRUE(UpdaterEnds());
        ExpectOneFailureRecord(ServerUrl("newupdate.ini"), { c.cause });
        // Nothing else changed: the record alone is new.
        ForgetFailureRecords();
        RemoveDirectoryW((m_program + L"Log").c_str());
        EXPECT_TRUE(before == FolderBytes(m_program));
        EXPECT_EQ("", SetupLog());
        EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine)) << MainLog();
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program runs on";
        const std::string requests = ReadWholeFile(m_serverRoot + L"requests.log").substr(logBefore);
        EXPECT_NE(std::string::npos, requests.find("newupdate.ini"));
        EXPECT_EQ(std::string::npos, requests.find("a.dat")) << requests;
        EXPECT_EQ(L"5", Profile(m_program + L"updstate.ini", L"MANIFEST", L"SERIAL"));
        EndProcess(m_mainStub);
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
    }
}

// "updatefile.list" is progress only: entries that name the main program, the
// uninstaller or a file in another folder are forgotten, and none of those
// files is deleted or replaced, whatever the manifest says.
TEST_F(UpdaterWizardTest, AForgedDownloadListTouchesNothingOutsideTheCache)
{
    const std::wstring outside = m_temp + L"lumoraupd_e2e\\outside\\";
    RemoveTree(outside);
    ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
    WriteWholeFile(outside + L"letter.doc", "the user's");
    WriteWholeFile(m_program + L"uninst.exe", "the uninstaller");
    {
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(m_program.c_str()); // the list lives in the install folder
        CDownloadManager forged;
        forged.Lock();
        const struct
        {
            const char* url;
            std::wstring folder;
            const wchar_t* name;
        } entries[] = {
            { "lumora.exe", m_program, L"lumora.exe" },
            { "uninst.exe", m_program, L"uninst.exe" },
            { "letter.doc", outside, L"letter.doc" },
            { "b.dat", outside, L"letter.doc" },
        };
        for (const auto& entry : entries) {
            CompletedDownload& done = forged.Finished()[ServerUrl(entry.url)];
            done.listName = entry.name;
            done.downloadPath = entry.folder;
            done.copyPath = outside;
            done.version = L"9.9";
        }
        forged.Unlock();
        // A download still to make, of the very address and name the manifest
        // gives, but into another folder.
        DownloadRequest task;
        task.downloadPath = outside;
        task.url = ServerUrl("a.dat");
        task.fileName = L"a.dat";
        task.version = L"1.0";
        forged.AddFileDownload(task);
        forged.SaveDownloadList();
        SetCurrentDirectoryW(previous);
    }
    LaunchMainStub();
    const auto before = FolderBytes(m_program);
    const auto outsideBefore = FolderBytes(outside);
    for (bool offer : { false, true }) {
        SCOPED_TRACE(offer ? "a manifest naming one of the addresses" : "a manifest naming none");
        if (offer)
            WriteWholeFile(m_serverRoot + L"newupdate.ini",
                           SignedManifest("[FILE]\r\nNUMBER=1\r\nNAME1=a.dat\r\nVERSION1=1.0\r\n" +
                                          DigestKeysOfFile(m_serverRoot + L"a.dat", "1") +
                                          "[SETUP]\r\nVERSION=0.0\r\n"));
        else
            ServeNewestManifest();
        StartUpdater(L"F");
        ASSERT_TRUE(UpdaterEnds());
        EXPECT_TRUE(outsideBefore == FolderBytes(outside));
        auto after = FolderBytes(m_program);
        if (offer) {
            // The address the manifest names is fetched anew into "cache" and
            // installed where the manifest says, never where the list said.
            EXPECT_TRUE(m_payload == after[L"a.dat"]);
            after.erase(L"a.dat");
        }
        EXPECT_TRUE(before == after);
    }
    EXPECT_FALSE(PathExists(outside + L"a.dat"));
    RemoveTree(outside);
}

// A forced update naming files without a version resource installs them
// once: the next start finds them as the manifest has them and closes
// nothing.
TEST_F(UpdaterWizardTest, FilesWithoutAVersionAreInstalledOnce)
{
    LaunchMainStub();
    WriteWholeFile(m_serverRoot + L"newupdate.ini",
                   SignedManifest("[RUN]\r\nMODE=1\r\n[FILE]\r\nNUMBER=1\r\nNAME1=a.dat\r\nVERSION1=1.0\r\n" +
                                  DigestKeysOfFile(m_serverRoot + L"a.dat", "1") + "[SETUP]\r\nVERSION=0.0\r\n"));
    StartUpdater(L"F");
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_TRUE(m_payload == ReadWholeFile(m_program + L"a.dat"));
    const std::string firstLog = MainLog();
    EXPECT_NE(std::string::npos, firstLog.find(kQuitRequestLine)) << "closed once, for the move";

    EndProcess(m_mainStub);
    KillProcessesUnder(m_program);
    DeleteFileW((m_program + L"lumora_stub.log").c_str());
    LaunchMainStub();
    const size_t logBefore = ReadWholeFile(m_serverRoot + L"requests.log").size();
    StartUpdater(L"F");
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine)) << MainLog();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0));
    const std::string requests = ReadWholeFile(m_serverRoot + L"requests.log").substr(logBefore);
    EXPECT_EQ(std::string::npos, requests.find("a.dat")) << requests;
}

// "RUN" names programs among the files that are started once in place, with
// their arguments; a forced run leaves them to the replay.
TEST_F(UpdaterWizardTest, ProgramsOfTheRunListAreStartedWithTheirArguments)
{
    LaunchMainStub();
    ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe",
                          (m_serverRoot + L"tool.exe").c_str(), FALSE));
    ServeManifest("", true, "NUMBER=1\r\nFILE1=tool.exe /first second\r\n", "tool.exe");
    StartUpdater(L"F");
    ASSERT_TRUE(UpdaterEnds());
    const std::wstring entry = std::to_wstring(RecordedMoveOf(L"tool.exe"));
    EXPECT_EQ(L"1", Profile(Pending(), L"FILE", (L"RUN" + entry).c_str()));
    EXPECT_EQ(L"/first second", Profile(Pending(), L"FILE", (L"ARGUMENT" + entry).c_str()));
    EXPECT_EQ("", SetupLog()) << "not started by the forced run";

    ServeNewestManifest();
    StartUpdater(L"S F");
    ASSERT_TRUE(UpdaterEnds());
    std::string log;
    for (DWORD waited = 0; waited < kRunLimitMs && log.empty(); waited += 100) {
        log = SetupLog();
        if (log.empty()) Sleep(100);
    }
    EXPECT_NE(std::string::npos, log.find("/first second")) << log;
    EXPECT_TRUE(PathExists(m_program + L"tool.exe"));
}

} // namespace
