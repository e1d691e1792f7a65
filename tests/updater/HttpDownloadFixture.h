// The transfer engine against the loopback test server, with a message-only
// window as the owner that records what is posted: what its tests share.
#pragma once

#include "AnsiText.h"
#include "FileDigest.h"
#include "HttpDownload.h"
#include "RequestPolicy.h"
#include "UpdaterTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The last block of a ".Cfg" file, which must be stamped and hold one record.
inline ResumeRecord ReadOnlyRecord(const std::wstring& path, ResumeStamp& stamp)
{
    std::vector<ResumeRecord> records;
    bool stamped = false;
    EXPECT_TRUE(ResumeRecordFile::Read(path, records, stamp, stamped));
    EXPECT_TRUE(stamped);
    EXPECT_EQ(1u, records.size());
    return records.empty() ? ResumeRecord{ 0, 0, 0 } : records[0];
}

// A ".Cfg" block as raw bytes, so that damaged ones can be written too: the
// stamp (when given), its length, then `words` (records and count word) with
// the stamp mark put into the last word.
inline std::string CfgBlock(const ResumeStamp* stamp, std::vector<DWORD> words)
{
    std::string bytes;
    auto put = [&bytes](DWORD value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    if (stamp) {
        std::string stampBytes;
        DWORD total = stamp->total, size = static_cast<DWORD>(stamp->validator.size());
        stampBytes.append(reinterpret_cast<const char*>(&total), 4);
        stampBytes.append(reinterpret_cast<const char*>(&size), 4);
        stampBytes += stamp->validator + stamp->version;
        bytes += stampBytes;
        put(static_cast<DWORD>(stampBytes.size()));
        if (!words.empty()) words.back() |= DWORD(ResumeRecordFile::kStampMark) << 16;
    }
    for (DWORD word : words) put(word);
    return bytes;
}

// The ended answers to requests for exactly this path and query.
inline std::vector<TestServer::Answer> ExactAnswers(const std::string& path)
{
    std::vector<TestServer::Answer> exact;
    for (const TestServer::Answer& answer : TestServer::AnswersFor(path)) {
        if (answer.path == path) exact.push_back(answer);
    }
    return exact;
}

class HttpDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestServer::Available()) << "run through run_with_server.sh";
        m_folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::unique_ptr<CHttpDownload> MakeDownload(const std::string& url, const std::string& name = std::string())
    {
        std::unique_ptr<CHttpDownload> download(new CHttpDownload);
        download->folder = FromAnsi(m_folder);
        download->url = url;
        download->fileName = FromAnsi(name);
        download->owner = m_recorder.Window();
        download->state = DownloadWaiting;
        return download;
    }

    // Probe, then transfer after the probe's message, as the wizard does.
    PostedMessage RunToEnd(CHttpDownload& download)
    {
        m_recorder.Clear();
        EXPECT_EQ(0u, download.StartProbe());
        PostedMessage probed = m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED, WM_DOWNLOAD_FAILED });
        if (probed.message != WM_DOWNLOAD_PROBED) return probed;
        EXPECT_EQ(download.queuedUrl, probed.url);
        EXPECT_EQ(0u, download.StartTransfer());
        return m_recorder.WaitForAny({ WM_DOWNLOAD_COMPLETED, WM_DOWNLOAD_FAILED });
    }

    // The same, with a limit on the whole run.
    PostedMessage RunToEndWithin(CHttpDownload& download, DWORD limitMs)
    {
        const ULONGLONG deadline = GetTickCount64() + limitMs;
        m_recorder.Clear();
        EXPECT_EQ(0u, download.StartProbe());
        PostedMessage probed = m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED, WM_DOWNLOAD_FAILED }, limitMs);
        if (probed.message != WM_DOWNLOAD_PROBED) return probed;
        EXPECT_EQ(0u, download.StartTransfer());
        const ULONGLONG now = GetTickCount64();
        return m_recorder.WaitForAny({ WM_DOWNLOAD_COMPLETED, WM_DOWNLOAD_FAILED },
                                     now < deadline ? static_cast<DWORD>(deadline - now) : 0);
    }

    // Starts a throttled transfer and stops it once part of the file arrived.
    void StopMidway(CHttpDownload& download, int atPercent)
    {
        m_recorder.Clear();
        ASSERT_EQ(0u, download.StartProbe());
        ASSERT_EQ(WM_DOWNLOAD_PROBED, m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED }).message);
        ASSERT_EQ(0u, download.StartTransfer());
        // The transfer is throttled so that, however slow this machine, the
        // rest of it takes far longer than one look at the percentage.
        const ULONGLONG deadline = GetTickCount64() + 120000;
        while (download.GetPercent() < atPercent && GetTickCount64() < deadline) Sleep(10);
        ASSERT_GE(download.GetPercent(), atPercent);
        download.Stop();
        m_recorder.Drain();
        EXPECT_FALSE(m_recorder.Has(WM_DOWNLOAD_COMPLETED));
        EXPECT_FALSE(m_recorder.Has(WM_DOWNLOAD_FAILED));
    }

    std::string m_folder;
    MessageRecorder m_recorder;
};
