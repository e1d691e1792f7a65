// lumoraupd.exe end to end on a slow link, against the loopback update
// server: a download killed in the middle goes on near the byte the kill fell
// at, and one that stalls ends in the wizard's failure box after one retry,
// keeping what it holds for the next try.
#include "StringCipher.h"
#include "UpdaterCipherKey.h"
#include "UpdaterRunTest.h"
#include "UpdaterTestSupport.h"
#include "UpdateManifestSigner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A setup package of an everyday size, several mebibytes of records long.
const DWORD kSetupSize = 2751620;
const DWORD kMebibyte = 1 << 20;
// The download steps' deadline these runs give the updater: a range with no
// read for this long has stalled.
const wchar_t kTestStepMs[] = L"3000";
// The failure box's "重试" (UpdMessageBox.cpp: two buttons, 68 x 24, the first
// 80 px from the left of a 400-px box, in the row 12 px into the bottom 48).
const POINT kBoxRetry = { 114, 245 };

class UpdaterSlowDownloadTest : public UpdaterRunTest
{
protected:
    void SetUp() override
    {
        PrepareRun(L"lumoraupd_slow");
        if (HasFatalFailure()) return;
        m_setup = RandomBytes(kSetupSize, 45);
        WriteWholeFile(m_serverRoot + L"setup.exe", m_setup);
        m_query = m_serverRoot + L"setup.exe.query";
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"LUMORA_UPDATE_STEP_MS", nullptr);
        DeleteFileW(m_query.c_str());
        UpdaterRunTest::TearDown();
    }

    // A newer version whose package is only fetched: no setup is run, so the
    // finished package stays in the program folder.
    void ServeSetup()
    {
        const std::string url = StringCipher(ServerUrl("setup.exe"), MakeUpdaterCipherKey(), CipherEncode);
        WriteWholeFile(
            m_serverRoot + L"newupdate.ini",
            SignedManifest("[RUN]\r\nNAME=\r\n[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" + url +
                           "\r\n" + DigestKeys(m_setup, "")));
    }

    // The wizard's new version, and its "立即更新" clicked.
    void StartDownload()
    {
        StartUpdater(L"S");
        HWND wizard = WaitForUpdaterWindow(L"UpdateDlg", nullptr, true);
        ASSERT_NE(nullptr, wizard) << UpdaterState();
        PostClickTo(wizard, kUpdateButton);
    }

    // A visible question or failure box of the updater.
    HWND WaitForBox() { return WaitForUpdaterWindow(L"Joyvale升级程序", nullptr, true); }

    std::string RequestLog() { return ReadWholeFile(m_serverRoot + L"requests.log"); }
    std::vector<DWORD> SetupRanges() { return DataRangeStarts(RequestLog(), "setup.exe"); }

    DWORD FileSize(const std::wstring& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
    }
    DWORD PartialSize() { return FileSize(m_program + L"cache\\setup.exe_Tmp"); }

    std::string m_setup;
    std::wstring m_query;
};

// The package served at 200 kB/s, the updater ended at once (as by SIGKILL)
// once 1.2 MB of it are written: the next run asks for the rest from within a
// mebibyte of where the kill fell, and the finished package is the served one
// byte for byte.
TEST_F(UpdaterSlowDownloadTest, AKilledSlowDownloadResumesWithinAMebibyteOfTheKill)
{
    const DWORD kKillAt = 1245184;
    WriteWholeFile(m_query, "rate=200000");
    ServeSetup();
    StartDownload();
    if (HasFatalFailure()) return;
    DWORD written = 0;
    const bool reached = WaitFor(
        [&]() {
            written = PartialSize();
            return written >= kKillAt;
        },
        kRunLimitMs);
    ASSERT_TRUE(reached) << "waited for " << kKillAt << " bytes of the partial file; it held " << written << ", "
                         << UpdaterState();
    TerminateProcess(m_updater.hProcess, 9);
    ASSERT_TRUE(UpdaterEnds());
    const DWORD killedAt = PartialSize();

    DeleteFileW((m_serverRoot + L"requests.log").c_str());
    DeleteFileW(m_query.c_str());
    StartDownload();
    if (HasFatalFailure()) return;
    DWORD finished = 0;
    ASSERT_TRUE(WaitFor(
        [&]() {
            finished = FileSize(m_program + L"setup.exe");
            return finished == kSetupSize;
        },
        kRunLimitMs))
        << "waited for the finished package; it held " << finished << " bytes, " << UpdaterState();
    EXPECT_TRUE(ReadWholeFile(m_program + L"setup.exe") == m_setup) << "the finished file is the served one";
    const std::vector<DWORD> starts = SetupRanges();
    ASSERT_FALSE(starts.empty()) << RequestLog();
    printf("[ measured ] killed with %lu bytes written; the next run asked from byte %lu\n",
           static_cast<unsigned long>(killedAt), static_cast<unsigned long>(starts.front()));
    EXPECT_GE(starts.front() + kMebibyte, killedAt) << "killed with " << killedAt << " bytes written";
    EXPECT_LE(starts.front(), killedAt) << "never past what was written";
}

// A download that makes no progress for a step's deadline: a package trickled
// a byte every 5 s from its first byte, and one whose server stalls within
// every answer once a million bytes of it have come. Each is tried once more,
// then the wizard says so in its failure box ("错误"); a try again goes on
// from the bytes held, never from byte 0 once there are some, the retry the
// user asks for in the box included.
TEST_F(UpdaterSlowDownloadTest, AStalledDownloadFailsAfterOneRetryAndKeepsItsBytes)
{
    SetEnvironmentVariableW(L"LUMORA_UPDATE_STEP_MS", kTestStepMs);
    const struct
    {
        const char* what;
        const char* query;
        bool holdsBytes;
    } cases[] = {
        { "a byte every 5 s from the first", "trickle=5000", false },
        { "a stall after a million bytes of each answer", "stall=1000000", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW((m_serverRoot + L"requests.log").c_str());
        WriteWholeFile(m_query, c.query);
        ServeSetup();
        StartDownload();
        if (HasFatalFailure()) return;
        HWND box = WaitForBox();
        ASSERT_NE(nullptr, box) << "waited for the failure box; the server was asked for\n"
                                << RequestLog() << UpdaterState();
        EXPECT_EQ(L"错误", WindowTitle(box));
        std::vector<DWORD> starts = SetupRanges();
        EXPECT_EQ(2u, starts.size()) << "one try and one retry:\n" << RequestLog();
        if (c.holdsBytes) {
            for (size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], 0u) << RequestLog();
            PostClickTo(box, kBoxRetry);
            const size_t before = starts.size();
            ASSERT_TRUE(WaitFor([&]() { return SetupRanges().size() > before; }, kRunLimitMs))
                << "waited for the retry's request; the server was asked for\n"
                << RequestLog() << UpdaterState();
            EXPECT_GT(SetupRanges()[before], 0u) << "the retry goes on from the bytes held:\n" << RequestLog();
        } else {
            SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
            ASSERT_TRUE(UpdaterEnds());
        }
        EndProcess(m_updater);
    }
}

} // namespace
