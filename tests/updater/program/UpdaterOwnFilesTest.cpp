// lumoraupd.exe end to end and "cache": the folder holds the updater's
// downloads, their resume records and its manifest copy, and it may hold
// what a user put there too. Every run, whatever it ends in, takes away only
// what it made; a "cache" that is a link to another folder is never entered,
// by a check or by the replay of a recorded installation.
#include "DownloadManager.h"
#include "FileDigest.h"
#include "FolderLink.h"
#include "ListSeal.h"
#include "StringCipher.h"
#include "TestProcesses.h"
#include "UpdaterCipherKey.h"
#include "UpdaterRunTest.h"
#include "UpdaterTestSupport.h"
#include "UpdateManifestSigner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <cstring>
#include <map>
#include <string>

namespace {

const char kQuitRequestLine[] = "syscommand 0xf060 0x800";
// An installation that runs the stand-in setup waits for the main program's
// window once the setup is done: longer than a check.
const DWORD kInstallLimitMs = 90000;

// The files directly in `folder` (with trailing backslash) with their bytes,
// and each sub-folder as a name with the mark "/", without the names `left`.
std::map<std::wstring, std::string> FilesIn(const std::wstring& folder, std::initializer_list<const wchar_t*> left = {})
{
    std::map<std::wstring, std::string> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        const std::wstring name = entry.cFileName;
        bool skipped = name == L"." || name == L"..";
        for (const wchar_t* other : left) skipped = skipped || _wcsicmp(name.c_str(), other) == 0;
        if (skipped) continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files[name + L"/"] = "";
        else
            files[name] = ReadWholeFile(folder + name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return files;
}

class UpdaterOwnFilesTest : public UpdaterRunTest
{
protected:
    void SetUp() override
    {
        PrepareRun(L"lumoraupd_own");
        if (HasFatalFailure()) return;
        m_cache = m_program + L"cache\\";
        m_outside = m_temp + L"lumoraupd_own\\outside\\";
        RemoveTree(m_outside);
        ASSERT_TRUE(CreateDirectoryW(m_outside.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe",
                              (m_serverRoot + L"setup.exe").c_str(), FALSE));
        WriteWholeFile(m_serverRoot + L"a.dat", std::string(5000, 'a'));
    }

    void TearDown() override
    {
        // The link goes before any walk of the program folder could enter it.
        for (const wchar_t* folder : { L"cache", L"skin", L"html" }) CFolderLink::Remove(m_program + folder);
        UpdaterRunTest::TearDown();
        KillProcessesOfTheFolder();
        RemoveTree(m_outside);
    }

    void KillProcessesOfTheFolder()
    {
        EndProcess(m_mainStub);
        for (HWND main = FindProcessWindow(0, L"LumoraStubMain", L"lumora", false); main;
             main = FindProcessWindow(0, L"LumoraStubMain", L"lumora", false)) {
            PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0x800);
            for (int i = 0; i < 100 && IsWindow(main); ++i) Sleep(20);
            if (IsWindow(main)) break;
        }
    }

    std::string Encipher(const std::string& text) const
    {
        return StringCipher(text, MakeUpdaterCipherKey(), CipherEncode);
    }

    // A newer setup package, run with `runArguments`, and the file a.dat.
    std::string NewerSetupManifest(const std::string& runArguments = std::string()) const
    {
        return SignedManifest(
            "[RUN]\r\nNAME=setup.exe" + runArguments + "\r\n[FILE]\r\nNUMBER=1\r\nNAME1=a.dat\r\nVERSION1=1.0\r\n" +
            DigestKeysOfFile(m_serverRoot + L"a.dat", "1") +
            "[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" + Encipher(ServerUrl("setup.exe")) +
            "\r\n" + DigestKeysOfFile(m_serverRoot + L"setup.exe", ""));
    }

    void Publish(const std::string& bytes) { WriteWholeFile(m_serverRoot + L"newupdate.ini", bytes); }

    std::string MainLog() { return ReadWholeFile(m_program + L"lumora_stub.log"); }
    std::string SetupLog() { return ReadWholeFile(m_program + L"setup_stub.log"); }
    std::string RequestLog() { return ReadWholeFile(m_serverRoot + L"requests.log"); }

    HWND WaitForWizard() { return WaitForUpdaterWindow(L"UpdateDlg", nullptr, true); }

    std::wstring m_cache;
    std::wstring m_outside;
};

// A user's video and notes in "cache" (a folder of theirs in it as well)
// stay as they are through every way a run ends: nothing newer, a failed
// check, an offer closed by the user, and a whole installation. What the
// update put there goes, and only that.
TEST_F(UpdaterOwnFilesTest, TheUsersFilesInTheCacheOutliveEveryRun)
{
    ASSERT_TRUE(CreateDirectoryW(m_cache.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((m_cache + L"旅行").c_str(), nullptr));
    WriteWholeFile(m_cache + L"我的视频.mp4", RandomBytes(300000, 7));
    WriteWholeFile(m_cache + L"notes_tmp", "a name that ends as a partial download's does");
    WriteWholeFile(m_cache + L"旅行\\day1.mp4", RandomBytes(20000, 8));
    const auto mine = FilesIn(m_cache);
    const auto mineInside = FilesIn(m_cache + L"旅行\\");

    const struct
    {
        const char* what;
        std::function<void()> run;
    } runs[] = {
        { "a check that finds nothing newer",
          [&]() {
              Publish(SignedManifest("[SETUP]\r\nVERSION=0.0\r\n"));
              StartUpdater(L"S A");
              EXPECT_TRUE(UpdaterEnds());
          } },
        { "a failed check",
          [&]() {
              Publish("[SETUP]\r\nVERSION=99.0\r\n");
              StartUpdater(L"S A");
              EXPECT_TRUE(UpdaterEnds());
          } },
        { "an offer the user closes",
          [&]() {
              Publish(NewerSetupManifest());
              StartUpdater(L"S");
              HWND wizard = WaitForWizard();
              ASSERT_NE(nullptr, wizard);
              PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
              EXPECT_TRUE(UpdaterEnds());
          } },
        { "an installation",
          [&]() {
              StartMainStub();
              Publish(NewerSetupManifest(" /S"));
              StartUpdater(L"S");
              HWND wizard = WaitForWizard();
              ASSERT_NE(nullptr, wizard);
              PostClickTo(wizard, kUpdateButton);
              EXPECT_TRUE(UpdaterEnds(kInstallLimitMs));
              EXPECT_NE(std::string::npos, SetupLog().find("/S /updateDlg=")) << SetupLog();
          } },
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        r.run();
        EXPECT_TRUE(mine == FilesIn(m_cache)) << Listed(NamesIn(m_cache));
        EXPECT_TRUE(mineInside == FilesIn(m_cache + L"旅行\\"));
        EXPECT_FALSE(PathExists(m_program + L"updatefile.list"));
        KillProcessesOfTheFolder();
    }
}

// "cache" made a link to a folder elsewhere: a check fails before anything
// is written there, and the replay of a recorded installation whose files
// would come from there is dropped. The folder behind the link, the program
// folder and the main program are as they were; nothing is started.
TEST_F(UpdaterOwnFilesTest, ACacheFolderThatIsALinkIsNeverEntered)
{
    // Behind the link: the user's own file under the manifest copy's name,
    // the published setup package's very bytes, a file of the manifest's
    // name with other bytes, and a letter.
    WriteWholeFile(m_outside + L"newupdate.ini", "the user's notes");
    ASSERT_TRUE(CopyFileW((m_serverRoot + L"setup.exe").c_str(), (m_outside + L"setup.exe").c_str(), FALSE));
    WriteWholeFile(m_outside + L"a.dat", "the user's a.dat");
    WriteWholeFile(m_outside + L"letter.doc", "the user's letter");
    ASSERT_TRUE(CFolderLink::Make(m_program + L"cache", m_outside)) << "no link can be made here";
    ASSERT_TRUE(CFolderLink::IsLink(m_program + L"cache"));

    const std::string manifest = NewerSetupManifest(" /S");
    const std::string record = "[FILE]\r\nFILES1=" + Utf8Of(m_cache) + "setup.exe|" + Utf8Of(m_program) +
        "setup.exe\r\nFILES2=" + Utf8Of(m_cache) + "a.dat|" + Utf8Of(m_program) + "a.dat\r\nNUMBER=2\r\n" +
        "[FORCE]\r\nNEXTTIME=1\r\nNAME=" + Utf8Of(m_program) + "setup.exe|/S\r\n[MANIFEST]\r\nDATA=" + ToHex(manifest) +
        "\r\n";
    const struct
    {
        const char* what;
        const wchar_t* arguments;
        bool recorded;
        // What was asked, as the failure record names it.
        std::string asked;
    } cases[] = {
        { "a check offered a newer version", L"S A", false, ServerUrl("newupdate.ini") },
        { "the replay of a recorded installation", L"S F", true, "recorded installation" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetFailureRecords();
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
        if (c.recorded) WriteWholeFile(m_program + L"uprelay.ini", record);
        Publish(manifest);
        StartMainStub();
        const auto outside = FilesIn(m_outside);
        const auto program = FilesIn(m_program, { L"cache", L"uprelay.ini", L"lumora_stub.log", L"Log" });
        const size_t requestsBefore = RequestLog().size();

        StartUpdater(c.arguments);
        ASSERT_TRUE(UpdaterEnds());

        EXPECT_TRUE(outside == FilesIn(m_outside)) << Listed(NamesIn(m_outside));
        ExpectOneFailureRecord(c.asked, { "the cache folder is a link" });
        EXPECT_TRUE(program == FilesIn(m_program, { L"cache", L"uprelay.ini", L"lumora_stub.log", L"Log" }))
            << Listed(NamesIn(m_program));
        EXPECT_EQ("", SetupLog()) << "nothing was started";
        EXPECT_EQ(std::string::npos, MainLog().find(kQuitRequestLine)) << MainLog();
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program runs on";
        EXPECT_EQ(std::string::npos, RequestLog().substr(requestsBefore).find("setup.exe"));
        EXPECT_FALSE(PathExists(m_program + L"uprelay.ini"));
        KillProcessesOfTheFolder();
    }
}

// "skin" or "html" made a link to a folder elsewhere: a signed forced update
// of a file in that folder writes nothing through it, under a name new there
// or under the name of a file the folder behind the link holds. That folder
// is as it was, byte for byte, and the refused download is not kept in
// "cache" to be tried again at every start.
TEST_F(UpdaterOwnFilesTest, AFileUpdateNeverWritesThroughALinkedProgramFolder)
{
    enum Folder { Linked, Plain, Missing };
    const struct
    {
        const char* folder;
        const char* name;
        Folder kind;
    } cases[] = {
        { "skin", "marker.txt", Linked },
        { "html", "err.html", Linked },
        // Beside them, the same update into a plain folder, and into one the
        // move makes, is installed.
        { "skin", "plain.txt", Plain },
        { "plugins", "made.txt", Missing },
    };
    WriteWholeFile(m_outside + L"err.html", "the user's own page");
    WriteWholeFile(m_outside + L"skin.sk", "the user's own skin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string name = c.name;
        const std::wstring link = m_program + std::wstring(c.folder, c.folder + strlen(c.folder));
        if (c.kind == Linked) ASSERT_TRUE(CFolderLink::Make(link, m_outside)) << "no link can be made here";
        if (c.kind == Plain) ASSERT_TRUE(CreateDirectoryW(link.c_str(), nullptr));
        const std::wstring served = m_serverRoot + std::wstring(name.begin(), name.end());
        WriteWholeFile(served, "the update's " + name);
        Publish(SignedManifest("[RUN]\r\nMODE=1\r\n[FILE]\r\nNUMBER=1\r\nNAME1=" + name + "\r\nPATH1=\\" + c.folder +
                               "\r\nVERSION1=1.0\r\n" + DigestKeysOfFile(served, "1") + "[SETUP]\r\nVERSION=0.0\r\n"));
        StartMainStub();
        const auto outside = FilesIn(m_outside);
        const size_t requestsBefore = RequestLog().size();

        StartUpdater(L"S");
        ASSERT_TRUE(UpdaterEnds());

        EXPECT_NE(std::string::npos, RequestLog().substr(requestsBefore).find(name)) << "the file was fetched";
        EXPECT_TRUE(outside == FilesIn(m_outside)) << Listed(NamesIn(m_outside));
        EXPECT_FALSE(PathExists(m_cache + std::wstring(name.begin(), name.end()))) << Listed(NamesIn(m_cache));
        EXPECT_FALSE(PathExists(m_program + L"uprelay.ini")) << ReadWholeFile(m_program + L"uprelay.ini");
        if (c.kind != Linked)
            EXPECT_EQ("the update's " + name, ReadWholeFile(link + L"\\" + std::wstring(name.begin(), name.end())));
        EndProcess(m_mainStub);
        KillProcessesUnder(m_program); // the main program the forced run started again
        if (c.kind == Linked)
            CFolderLink::Remove(link);
        else
            RemoveTree(link);
    }
}

// "updatefile.list" forged to name the user's files in "cache": a task of an
// address no manifest names, a finished download under another name, one
// under another name at the very address the manifest gives its setup
// package, and a task of a file the manifest names whose resume record is
// named after a user's file. The updater deletes only what it made: each of
// the user's files is there byte for byte when the new version shows, and
// again after the wizard closed.
TEST_F(UpdaterOwnFilesTest, AForgedDownloadListDeletesNoneOfTheUsersFilesInTheCache)
{
    ASSERT_TRUE(CreateDirectoryW(m_cache.c_str(), nullptr));
    const wchar_t* const userFiles[] = { L"precious.txt", L"precious.txt_tmp", L"stale.Cfg",
                                         L"notes.txt",    L"photo.jpg",        L"letter.doc" };
    unsigned seed = 20;
    for (const wchar_t* name : userFiles) WriteWholeFile(m_cache + name, RandomBytes(4000, ++seed));
    const auto mine = FilesIn(m_cache);
    {
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(m_program.c_str()); // the list lives in the install folder
        CDownloadManager forged;
        const struct
        {
            const char* url;
            const wchar_t* name;
            const wchar_t* resumeRecord;
        } tasks[] = {
            { "stale", L"precious.txt", L"" },
            { "a.dat", L"a.dat", L"letter.doc" },
        };
        for (const auto& t : tasks) {
            DownloadRequest task;
            task.downloadPath = m_cache;
            task.url = ServerUrl(t.url);
            task.fileName = t.name;
            task.cfgFile = *t.resumeRecord ? m_cache + t.resumeRecord : std::wstring();
            task.version = L"1.0";
            forged.AddFileDownload(task);
        }
        forged.Lock();
        const struct
        {
            const char* url;
            const wchar_t* name;
        } finished[] = {
            { "old.exe", L"notes.txt" },
            { "setup.exe", L"photo.jpg" },
        };
        for (const auto& f : finished) {
            CompletedDownload& done = forged.Finished()[ServerUrl(f.url)];
            done.listName = f.name;
            done.downloadPath = m_cache;
            done.version = L"99.0";
        }
        forged.Unlock();
        forged.SaveDownloadList();
        SetCurrentDirectoryW(previous);
    }
    // Written by another user, the list carries no seal of this user's.
    std::string unsealed;
    EXPECT_TRUE(CListSeal::Detach(ReadWholeFile(m_program + L"updatefile.list"), unsealed)) << "the updater seals";
    WriteWholeFile(m_program + L"updatefile.list", unsealed);
    auto expectMineKept = [&]() {
        for (const auto& file : mine) {
            SCOPED_TRACE(Utf8Of(file.first));
            EXPECT_TRUE(file.second == ReadWholeFile(m_cache + file.first)) << Listed(NamesIn(m_cache));
        }
    };
    Publish(NewerSetupManifest());
    StartUpdater(L"S");
    HWND wizard = WaitForWizard();
    ASSERT_NE(nullptr, wizard) << UpdaterState();
    {
        SCOPED_TRACE("the new version shows");
        expectMineKept();
    }
    PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(UpdaterEnds());
    SCOPED_TRACE("the wizard closed");
    expectMineKept();
}

} // namespace
