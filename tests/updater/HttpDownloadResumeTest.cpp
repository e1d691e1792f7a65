// The transfer engine's resume: what a stopped or killed download keeps, and
// when the kept bytes are trusted, continued or fetched again.
#include "HttpDownloadFixture.h"

namespace {

// Also in a folder whose name the ANSI code page cannot spell: the partial
// file and its record are found again there by the next run.
TEST_F(HttpDownloadTest, StopLeavesOneResumeRecordAndTheRestartContinuesThere)
{
    const DWORD size = 1 << 20;
    const std::string content = RandomBytes(size, 5);
    TestServer::Serve("resume.bin", content);
    const std::string url = TestServer::Url("/files/resume.bin?rate=1000000");
    const std::wstring folders[] = { FromAnsi(m_folder), FromAnsi(m_folder) + kNameOutsideTheCodePage + L"\\" };
    ASSERT_FALSE(AnsiCodePageSpells(folders[1])) << "the folder's name must be one the code page cannot spell";
    for (const std::wstring& folder : folders) {
        SCOPED_TRACE(WideToUtf8(folder));
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        auto first = MakeDownload(url, "resume.bin");
        first->folder = folder;

        StopMidway(*first, 20);

        EXPECT_EQ(DownloadWaiting, first->state);
        EXPECT_EQ(folder + L"resume.bin.Cfg", first->cfgFile);
        ResumeStamp stamp;
        ResumeRecord record = ReadOnlyRecord(folder + L"resume.bin.Cfg", stamp);
        EXPECT_EQ(size, stamp.total);
        EXPECT_EQ(first->validator, stamp.validator);
        ASSERT_FALSE(stamp.validator.empty());
        EXPECT_EQ('"', stamp.validator[0]); // the server's ETag
        EXPECT_EQ(0u, record.start);
        EXPECT_EQ(size, record.end);
        ASSERT_GT(record.received, 0u);
        ASSERT_LT(record.received, size);
        std::string partial = ReadWholeFile(folder + L"resume.bin_Tmp");
        ASSERT_GE(partial.size(), record.received);
        EXPECT_TRUE(content.compare(0, record.received, partial, 0, record.received) == 0);
        EXPECT_GE(first->percent, 20u);

        // A new run, as after loading the download list, with the same address.
        auto second = MakeDownload(TestServer::Url("/files/resume.bin"), "resume.bin");
        second->folder = folder;
        second->percent = first->percent.load();
        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*second).message);

        EXPECT_TRUE(content == ReadWholeFile(folder + L"resume.bin"));
        EXPECT_FALSE(PathExists(folder + L"resume.bin.Cfg"));
        auto requests = TestServer::RequestsFor("/files/resume.bin");
        EXPECT_EQ("bytes=" + std::to_string(record.received) + "-" + std::to_string(size - 1), requests.back().range);
        EXPECT_EQ(stamp.validator, requests.back().ifRange);
    }
}

// Bytes an earlier run left may have changed since their record was written
// (a power cut loses data the disk had not yet been given): a resumed file
// whose digest does not match is fetched once more from byte 0, not failed.
// That fetch is the last: when its bytes do not match either, the server
// sends other bytes than the signed ones, and the download fails. Files that
// another program holds open (a scanner) cannot be removed for the new
// start, and still the second fetch is from byte 0 and the last.
TEST_F(HttpDownloadTest, ResumedBytesThatNoLongerMatchAreFetchedOnceMoreFromZero)
{
    const DWORD size = 1 << 20;
    const std::string content = RandomBytes(size, 6);
    TestServer::Serve("lost.bin", content);
    const FileDigest right = DigestOfBytes(content);
    FileDigest other = right;
    other.sha256 = DigestOfBytes(RandomBytes(size, 7)).sha256;
    struct Case
    {
        const char* what;
        FileDigest digest;
        bool held;      // the partial file and its record are held open without delete sharing
        bool completes; // a held file cannot take its final name
    } cases[] = {
        { "the server sends the signed bytes", right, false, true },
        { "the server sends other bytes", other, false, false },
        { "the files are held open by another program", right, true, false },
    };
    const std::string partialPath = m_folder + "lost.bin_Tmp", cfgPath = m_folder + "lost.bin.Cfg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t asked = TestServer::RequestsFor("/files/lost.bin").size();
        auto first = MakeDownload(TestServer::Url("/files/lost.bin?rate=1000000"), "lost.bin");
        first->hasDigest = true;
        first->expectedDigest = c.digest;
        StopMidway(*first, 20);
        ResumeStamp stamp;
        const ResumeRecord record = ReadOnlyRecord(FromAnsi(cfgPath), stamp);
        ASSERT_GT(record.received, 0u);
        std::string partial = ReadWholeFile(partialPath);
        partial[0] = static_cast<char>(~partial[0]);
        WriteWholeFile(partialPath, partial);
        std::vector<HANDLE> holds;
        for (const std::string& path : { partialPath, cfgPath }) {
            if (!c.held) break;
            holds.push_back(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
            ASSERT_NE(INVALID_HANDLE_VALUE, holds.back());
        }

        auto second = MakeDownload(TestServer::Url("/files/lost.bin"), "lost.bin");
        second->hasDigest = true;
        second->expectedDigest = c.digest;
        const UINT ended = RunToEndWithin(*second, 60000).message;
        second->Stop();
        for (HANDLE hold : holds) CloseHandle(hold);
        EXPECT_EQ(c.completes ? WM_DOWNLOAD_COMPLETED : WM_DOWNLOAD_FAILED, ended);

        EXPECT_EQ(c.completes, PathExists(m_folder + "lost.bin"));
        if (c.completes) {
            EXPECT_TRUE(content == ReadWholeFile(m_folder + "lost.bin"));
        }
        if (!c.held) {
            EXPECT_FALSE(PathExists(partialPath));
            EXPECT_FALSE(PathExists(cfgPath));
        }
        std::vector<std::string> ranges;
        const std::vector<TestServer::Request> requests = TestServer::RequestsFor("/files/lost.bin");
        for (size_t i = asked; i < requests.size(); ++i) {
            if (requests[i].path == "/files/lost.bin") ranges.push_back(requests[i].range);
        }
        const std::vector<std::string> expected = { "bytes=0-0",
                                                    "bytes=" + std::to_string(record.received) + "-" +
                                                        std::to_string(size - 1),
                                                    "bytes=0-" + std::to_string(size - 1) };
        EXPECT_EQ(expected, ranges);
        for (const std::string& path : { m_folder + "lost.bin", partialPath, cfgPath }) DeleteFileA(path.c_str());
    }
}

// Reads that complete at once (the data is already there) must see a stop
// too: a fast transfer stops where it is, and the next run fetches the rest
// in pieces that follow each other without gap or overlap. The server sends
// 20 MiB (more than one piece) at 4 MiB/s, so the stop at 1% comes seconds
// before the end on any machine.
TEST_F(HttpDownloadTest, StopDuringAFastTransferLeavesAConsistentPartialFileToResume)
{
    const DWORD size = 20 << 20;
    const std::string content = RandomBytes(size, 13);
    TestServer::Serve("fast.bin", content);
    const std::string url = TestServer::Url("/files/fast.bin?rate=4194304");
    auto first = MakeDownload(url, "fast.bin");

    StopMidway(*first, 1);

    EXPECT_EQ(DownloadWaiting, first->state);
    ResumeStamp stamp;
    ResumeRecord record = ReadOnlyRecord(FromAnsi(m_folder + "fast.bin.Cfg"), stamp);
    EXPECT_EQ(0u, record.start);
    EXPECT_EQ(size, record.end);
    ASSERT_GT(record.received, 0u);
    ASSERT_LT(record.received, size) << "the transfer ran to its end after the stop";
    std::string partial = ReadWholeFile(m_folder + "fast.bin_Tmp");
    ASSERT_GE(partial.size(), record.received);
    EXPECT_TRUE(content.compare(0, record.received, partial, 0, record.received) == 0);

    const size_t before = TestServer::RequestsFor("/files/fast.bin").size();
    auto second = MakeDownload(url, "fast.bin");
    second->percent = first->percent.load();
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*second).message);

    EXPECT_TRUE(content == ReadWholeFile(m_folder + "fast.bin"));
    EXPECT_FALSE(PathExists(m_folder + "fast.bin.Cfg"));
    auto requests = TestServer::RequestsFor("/files/fast.bin");
    ASSERT_GT(requests.size(), before + 2); // the probe, then more than one piece
    EXPECT_EQ("bytes=0-0", requests[before].range);
    unsigned long long next = record.received;
    for (size_t i = before + 1; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].range);
        const std::string& range = requests[i].range;
        const size_t dash = range.find('-');
        ASSERT_EQ(0u, range.compare(0, 6, "bytes="));
        ASSERT_NE(std::string::npos, dash);
        EXPECT_EQ(next, std::stoull(range.substr(6, dash - 6)));
        next = std::stoull(range.substr(dash + 1)) + 1;
    }
    EXPECT_EQ(size + 0ull, next); // the last asks up to the file's last byte, not one past
}

TEST_F(HttpDownloadTest, WithoutAcceptRangesTheRestartBeginsAtZero)
{
    const std::string content = RandomBytes(1 << 20, 6);
    TestServer::Serve("noranges.bin", content);
    const std::string url = TestServer::Url("/files/noranges.bin?ranges=0&rate=1000000");
    auto first = MakeDownload(url, "noranges.bin");
    StopMidway(*first, 20);
    EXPECT_FALSE(PathExists(m_folder + "noranges.bin.Cfg"));

    auto second = MakeDownload(TestServer::Url("/files/noranges.bin?ranges=0"), "noranges.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*second).message);

    EXPECT_TRUE(content == ReadWholeFile(m_folder + "noranges.bin"));
    EXPECT_EQ("bytes=0-1048575", TestServer::RequestsFor("/files/noranges.bin").back().range);
}

// After a stop, servers that answer the continuing range wrongly: a 200 with
// the whole file is written from byte 0; a 206 for other bytes is refused.
TEST_F(HttpDownloadTest, ResumedRangeAcceptsOnlyAMatchingAnswer)
{
    const std::string content = RandomBytes(1 << 20, 7);
    TestServer::Serve("answer.bin", content);

    auto first = MakeDownload(TestServer::Url("/files/answer.bin?rate=1000000"), "answer.bin");
    StopMidway(*first, 20);
    auto whole = MakeDownload(TestServer::Url("/files/answer.bin?range200=1"), "answer.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*whole).message);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "answer.bin"));
    DeleteFileA((m_folder + "answer.bin").c_str());

    auto again = MakeDownload(TestServer::Url("/files/answer.bin?rate=1000000"), "answer.bin");
    StopMidway(*again, 20);
    auto wrong = MakeDownload(TestServer::Url("/files/answer.bin?badrange=1"), "answer.bin");
    EXPECT_EQ(WM_DOWNLOAD_FAILED, RunToEnd(*wrong).message);
    EXPECT_EQ(DownloadFailed, wrong->state);
    EXPECT_FALSE(PathExists(m_folder + "answer.bin"));
}

TEST_F(HttpDownloadTest, DroppedConnectionsAreContinuedOrTheDownloadFails)
{
    const DWORD drop = 100000;
    const std::string content = RandomBytes(drop * 7 / 2, 8);
    TestServer::Serve("drop.bin", content);
    auto download = MakeDownload(TestServer::Url("/files/drop.bin?drop=100000"), "drop.bin");

    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "drop.bin"));
    auto requests = TestServer::RequestsFor("/files/drop.bin");
    ASSERT_EQ(5u, requests.size()); // probe, first range, three continuations
    EXPECT_EQ("bytes=300000-349999", requests[4].range);

    // Too many drops for the retries: a failure, never a short file.
    TestServer::Serve("short.bin", RandomBytes(drop * 10, 9));
    auto tooShort = MakeDownload(TestServer::Url("/files/short.bin?drop=100000"), "short.bin");
    EXPECT_EQ(WM_DOWNLOAD_FAILED, RunToEnd(*tooShort).message);
    EXPECT_FALSE(PathExists(m_folder + "short.bin"));
}

TEST_F(HttpDownloadTest, ErrorStatusesFailTheDownload)
{
    for (const char* status : { "404", "500", "302" }) {
        SCOPED_TRACE(status);
        auto download = MakeDownload(TestServer::Url(std::string("/files/x.bin?status=") + status), "x.bin");
        PostedMessage failed = RunToEnd(*download);
        EXPECT_EQ(WM_DOWNLOAD_FAILED, failed.message);
        EXPECT_EQ(reinterpret_cast<WPARAM>(download.get()), failed.wParam);
        EXPECT_EQ(DownloadFailed, download->state);
        EXPECT_FALSE(PathExists(m_folder + "x.bin"));
    }
}

TEST_F(HttpDownloadTest, StaleResumeRecordsAndOldPartialFilesAreNotTrusted)
{
    const DWORD size = 200000;
    const std::string content = RandomBytes(size, 10);
    TestServer::Serve("stale.bin", content);
    // What a stop of this very content would have stamped.
    auto learn = MakeDownload(TestServer::Url("/files/stale.bin"), "stale.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*learn).message);
    ResumeStamp stamp;
    stamp.total = size;
    stamp.validator = learn->validator;
    ASSERT_FALSE(stamp.validator.empty());
    ResumeStamp otherVersion = stamp;
    otherVersion.version = "2.0";
    ResumeStamp otherTag = stamp;
    otherTag.validator = "\"another\"";
    ResumeStamp otherTotal = stamp;
    otherTotal.total = size + 1;
    ResumeStamp hugeTag = stamp;
    hugeTag.validator.assign(5000, 'v');

    struct Case
    {
        const char* what;
        std::string cfg;
    } cases[] = {
        { "range beyond the length", CfgBlock(&stamp, { 0, size * 2, 1000, 1 }) },
        { "received beyond the range", CfgBlock(&stamp, { 0, size, size + 5, 1 }) },
        { "more held than the partial file has", CfgBlock(&stamp, { 0, size, 150000, 1 }) },
        { "record count beyond the file", CfgBlock(&stamp, { 0, size, 10, 40 }) },
        { "no record count", "" },
        { "a block from before stamps", CfgBlock(nullptr, { 0, size, 1000, 1 }) },
        { "another version", CfgBlock(&otherVersion, { 0, size, 1000, 1 }) },
        { "another validator", CfgBlock(&otherTag, { 0, size, 1000, 1 }) },
        { "another length", CfgBlock(&otherTotal, { 0, size, 1000, 1 }) },
        { "a stamp longer than allowed", CfgBlock(&hugeTag, { 0, size, 1000, 1 }) },
        { "a stamp length beyond the file",
          std::string(8, '\0') +
              CfgBlock(nullptr, { 0xFFFFFF00u, 0, size, 1000, 1 | (DWORD(ResumeRecordFile::kStampMark) << 16) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An old partial file, longer than the new one and full of other bytes.
        WriteWholeFile(m_folder + "stale.bin_Tmp", std::string(100000, 'x'));
        WriteWholeFile(m_folder + "stale.bin.Cfg", c.cfg);
        auto download = MakeDownload(TestServer::Url("/files/stale.bin"), "stale.bin");
        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);
        EXPECT_TRUE(content == ReadWholeFile(m_folder + "stale.bin"));
        EXPECT_EQ("bytes=0-199999", TestServer::RequestsFor("/files/stale.bin").back().range);
        DeleteFileA((m_folder + "stale.bin").c_str());
    }

    // The control: the same block with a sound record is resumed.
    WriteWholeFile(m_folder + "stale.bin_Tmp", content.substr(0, 1000));
    WriteWholeFile(m_folder + "stale.bin.Cfg", CfgBlock(&stamp, { 0, size, 1000, 1 }));
    auto resumed = MakeDownload(TestServer::Url("/files/stale.bin"), "stale.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*resumed).message);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "stale.bin"));
    EXPECT_EQ("bytes=1000-199999", TestServer::RequestsFor("/files/stale.bin").back().range);
    DeleteFileA((m_folder + "stale.bin").c_str());

    // No resume records at all, and an old partial file longer than the new one.
    WriteWholeFile(m_folder + "stale.bin_Tmp", std::string(size + 5000, 'x'));
    auto download = MakeDownload(TestServer::Url("/files/stale.bin"), "stale.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "stale.bin"));
}

// A stopped download continues only while the server still has the content
// its partial file came from; otherwise the new content arrives whole, never
// spliced onto old bytes.
TEST_F(HttpDownloadTest, ResumeContinuesOnlyTheSameContent)
{
    const DWORD size = 1 << 20;
    struct Case
    {
        const char* what;
        const char* query; // of both runs
        DWORD newSize;     // 0: the content stays
        const wchar_t* newVersion;
        bool resumes;
    } cases[] = {
        { "unchanged", "", 0, L"1.0", true },
        { "new content, same length", "", size, L"1.0", false },
        { "new content, longer", "", size + 300000, L"1.0", false },
        { "new content, Last-Modified only", "noetag=1", size, L"1.0", false },
        { "no validator", "novalidator=1", 0, L"1.0", false },
        { "new version in the manifest", "", 0, L"1.1", false },
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "same" + std::to_string(seed) + ".bin";
        const std::string old = RandomBytes(size, seed++);
        TestServer::Serve(name, old);
        const std::string path = "/files/" + name + "?" + c.query;
        auto first = MakeDownload(TestServer::Url(path + "&rate=2000000"), name);
        first->version = L"1.0";
        StopMidway(*first, 20);

        std::string expected = old;
        if (c.newSize) {
            expected = RandomBytes(c.newSize, seed++);
            TestServer::Serve(name, expected);
            // Last-Modified has whole seconds: the new content gets another one.
            FILETIME time;
            HANDLE file = CreateFileA((TestServer::Root() + name).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            GetFileTime(file, nullptr, nullptr, &time);
            time.dwHighDateTime += 1; // about seven minutes later
            SetFileTime(file, nullptr, nullptr, &time);
            CloseHandle(file);
        }
        const size_t before = TestServer::RequestsFor(name).size();
        auto second = MakeDownload(TestServer::Url(path), name);
        second->version = c.newVersion;
        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*second).message);

        EXPECT_TRUE(expected == ReadWholeFile(m_folder + name));
        auto requests = TestServer::RequestsFor(name);
        ASSERT_EQ(before + 2, requests.size()); // the probe and one range
        const bool fromZero = requests.back().range.compare(0, 8, "bytes=0-") == 0;
        EXPECT_EQ(!c.resumes, fromZero) << requests.back().range;
    }
}

// The content may change between the probe and the range request: If-Range
// makes the server send the whole new content, which is written from byte 0.
TEST_F(HttpDownloadTest, ContentChangedAfterTheProbeArrivesWholeFromZero)
{
    const DWORD size = 1 << 20;
    const std::string old = RandomBytes(size, 40);
    TestServer::Serve("race.bin", old);
    auto first = MakeDownload(TestServer::Url("/files/race.bin?rate=2000000"), "race.bin");
    StopMidway(*first, 20);
    // The server logs the stopped (throttled) answer once it notices the closed
    // connection; the last answer read below must not be that one.
    EXPECT_TRUE(m_recorder.PumpUntil([]() {
        return TestServer::AnswersFor("/files/race.bin").size() >= TestServer::RequestsFor("/files/race.bin").size();
    }));

    auto second = MakeDownload(TestServer::Url("/files/race.bin"), "race.bin");
    m_recorder.Clear();
    ASSERT_EQ(0u, second->StartProbe());
    ASSERT_EQ(WM_DOWNLOAD_PROBED, m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED }).message);
    const std::string fresh = RandomBytes(size, 41);
    TestServer::Serve("race.bin", fresh);
    ASSERT_EQ(0u, second->StartTransfer());
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, m_recorder.WaitForAny({ WM_DOWNLOAD_COMPLETED, WM_DOWNLOAD_FAILED }).message);

    EXPECT_TRUE(fresh == ReadWholeFile(m_folder + "race.bin"));
    auto requests = TestServer::RequestsFor("/files/race.bin");
    EXPECT_NE(0u, requests.back().range.compare(0, 8, "bytes=0-")); // asked to continue
    EXPECT_EQ(first->validator, requests.back().ifRange);
    auto answers = TestServer::AnswersFor("/files/race.bin");
    EXPECT_EQ(size, answers.back().body); // and got everything
}

} // namespace
