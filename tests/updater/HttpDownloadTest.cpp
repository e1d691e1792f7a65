// The transfer engine against the loopback test server, with a message-only
// window as the owner that records what is posted.
#include "HttpDownloadFixture.h"

namespace {

TEST_F(HttpDownloadTest, DownloadArrivesByteIdenticalWithOneRange)
{
    const std::string content = RandomBytes(300000, 1);
    TestServer::Serve("plain.bin", content);
    auto download = MakeDownload(TestServer::Url("/files/plain.bin"), "plain.bin");

    PostedMessage done = RunToEnd(*download);

    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, done.message);
    EXPECT_EQ(TestServer::Url("/files/plain.bin"), done.completed.url);
    EXPECT_EQ(L"plain.bin", done.completed.fileName);
    EXPECT_EQ(content.size(), done.completed.size);
    EXPECT_EQ(download.get(), done.completed.download);
    EXPECT_EQ(DownloadDone, download->state);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "plain.bin"));
    EXPECT_FALSE(PathExists(m_folder + "plain.bin_Tmp"));
    auto requests = TestServer::RequestsFor("/files/plain.bin");
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("bytes=0-0", requests[0].range);
    EXPECT_EQ("bytes=0-299999", requests[1].range);
    download->Stop();
}

// The probe asks for the first byte only, so that closing its answer leaves
// no body behind for WinINet to read; it learns the length and range support
// whether or not the server honours that range.
TEST_F(HttpDownloadTest, ProbeTakesOneByteAndLearnsLengthAndRangeSupport)
{
    const DWORD size = 200000;
    const std::string content = RandomBytes(size, 12);
    TestServer::Serve("probe.bin", content);
    struct Case
    {
        const char* query;
        DWORD length;
        BYTE resumable;
        bool oneByteAnswer;
    } cases[] = {
        { "", size, 1, true },
        { "?noaccept=1", size, 1, true },  // a 206 proves ranges without Accept-Ranges
        { "?range200=1", size, 1, false }, // whole file with 200, Accept-Ranges all the same
        { "?ranges=0", size, 0, false },
        { "?nolength=1", 0, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string path = std::string("/files/probe.bin") + c.query;
        const size_t before = TestServer::RequestsFor("/files/probe.bin").size();
        auto download = MakeDownload(TestServer::Url(path), "probe.bin");

        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);

        EXPECT_EQ(c.length, download->contentLength);
        EXPECT_EQ(c.resumable, download->resumable);
        EXPECT_TRUE(content == ReadWholeFile(m_folder + "probe.bin"));
        auto requests = TestServer::RequestsFor("/files/probe.bin");
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ("bytes=0-0", requests[before].range);
        if (c.oneByteAnswer) {
            std::vector<unsigned long long> probeBodies;
            ASSERT_TRUE(m_recorder.PumpUntil([&]() {
                probeBodies.clear();
                for (const TestServer::Answer& answer : TestServer::AnswersFor(path)) {
                    if (answer.path == path && answer.range == "bytes=0-0") probeBodies.push_back(answer.body);
                }
                return !probeBodies.empty();
            }));
            EXPECT_EQ(std::vector<unsigned long long>{ 1 }, probeBodies);
        }
        DeleteFileA((m_folder + "probe.bin").c_str());
    }
}

TEST_F(HttpDownloadTest, WithoutContentLengthTheRangeIsOpenEnded)
{
    const std::string content = RandomBytes(70000, 2);
    TestServer::Serve("nolength.bin", content);
    auto download = MakeDownload(TestServer::Url("/files/nolength.bin?nolength=1"), "nolength.bin");

    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);

    EXPECT_EQ(0u, download->contentLength);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "nolength.bin"));
    auto requests = TestServer::RequestsFor("/files/nolength.bin");
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("bytes=0-", requests[1].range);
    EXPECT_EQ("bytes=70000-", requests[2].range); // answered 416: the body was whole
}

TEST_F(HttpDownloadTest, TwoRedirectsAreFollowedAndTheRangeCarriesTheRightReferer)
{
    const std::string content = RandomBytes(50000, 3);
    TestServer::Serve("moved.bin", content);
    const std::string queued = TestServer::Url("/redirect/2/files/moved.bin");
    auto download = MakeDownload(queued, "moved.bin");

    PostedMessage done = RunToEnd(*download);

    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, done.message);
    EXPECT_EQ(queued, done.completed.url); // still the manager's key
    EXPECT_EQ(TestServer::Url("/files/moved.bin"), download->url);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "moved.bin"));
    auto ranged = TestServer::RequestsFor("/files/moved.bin");
    ASSERT_EQ(4u, ranged.size()); // two redirects, the probe's answer, the range
    EXPECT_EQ("bytes=0-49999", ranged[3].range);
    EXPECT_EQ(TestServer::Url("/redirect/1/files"), ranged[3].referer);
}

// The name a download lands under is the one it was asked for: the
// server's Content-Disposition never chooses it.
TEST_F(HttpDownloadTest, ServerFileNameIsNeverUsed)
{
    TestServer::Serve("named.bin", RandomBytes(1000, 4));
    for (const char* disposition :
         { "server.bin", "lumora.exe", "newupdate.ini", "..%5C..%5Cevil.bin", "C:%5Cevil.bin" }) {
        SCOPED_TRACE(disposition);
        auto download =
            MakeDownload(TestServer::Url(std::string("/files/named.bin?disposition=") + disposition), "asked.bin");
        PostedMessage done = RunToEnd(*download);
        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, done.message);
        EXPECT_EQ(L"asked.bin", done.completed.fileName);
        EXPECT_TRUE(PathExists(m_folder + "asked.bin"));
        EXPECT_EQ(FromAnsi(m_folder + "named.bin.Cfg"), download->cfgFile); // named after the URL
        DeleteFileA((m_folder + "asked.bin").c_str());
    }
    EXPECT_FALSE(PathExists(m_folder + "server.bin"));
    EXPECT_FALSE(PathExists(m_folder + "lumora.exe"));
    EXPECT_FALSE(PathExists(m_folder + "evil.bin"));
}

// A download that carries the manifest's size and SHA-256 ends only with
// those bytes, and takes no more than that size. A body that differs, is
// cut short where the server gives no length and no ranges to notice it, or
// is longer than the size (announced, or without end), fails after at most
// one fetch, leaving no file and no partial file behind; an announced length
// that disagrees is refused before any body.
TEST_F(HttpDownloadTest, ABodyThatIsNotTheManifestsBytesFailsAfterOneFetchAtMost)
{
    const std::string content = RandomBytes(300000, 43);
    TestServer::Serve("pinned.bin", content);
    const FileDigest right = DigestOfBytes(content);
    FileDigest otherBytes = right;
    otherBytes.sha256 = DigestOfBytes(content + "x").sha256;
    const FileDigest shorter = DigestOfBytes(content.substr(0, 200000));
    const FileDigest longer = DigestOfBytes(content + content.substr(0, 100000));
    const size_t kProbeOnly = 1, kOneBody = 2;
    struct Case
    {
        const char* what;
        const char* query;
        FileDigest digest;
        bool completes;
        size_t requests; // 0: not counted
    } cases[] = {
        { "the right bytes", "", right, true, kOneBody },
        { "the right bytes without length or ranges", "?ranges=0&nolength=1", right, true, 0 },
        { "other bytes", "", otherBytes, false, kOneBody },
        { "cut short without length or ranges", "?ranges=0&nolength=1&drop=100000", right, false, 0 },
        { "cut short in chunks", "?ranges=0&chunked=1&drop=100000", right, false, 0 },
        { "cut short with a length and without ranges", "?ranges=0&drop=100000", right, false, 0 },
        { "a total larger than the size", "", shorter, false, kProbeOnly },
        { "a length larger than the size", "?ranges=0", shorter, false, kProbeOnly },
        { "a total smaller than the size", "", longer, false, kProbeOnly },
        { "longer than the size without length or ranges", "?ranges=0&nolength=1", shorter, false, kOneBody },
        { "a body without length and without end", "?endless=1", shorter, false, kOneBody },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("/files/pinned.bin") + c.query;
        const size_t before = TestServer::RequestsFor("/files/pinned.bin").size();
        const size_t answered = ExactAnswers(path).size();
        auto download = MakeDownload(TestServer::Url(path), "pinned.bin");
        download->hasDigest = true;
        download->expectedDigest = c.digest;
        PostedMessage done = RunToEndWithin(*download, 60000);
        EXPECT_EQ(c.completes ? WM_DOWNLOAD_COMPLETED : WM_DOWNLOAD_FAILED, done.message);
        download->Stop();
        EXPECT_EQ(c.completes, PathExists(m_folder + "pinned.bin"));
        if (c.completes) {
            EXPECT_TRUE(content == ReadWholeFile(m_folder + "pinned.bin"));
        }
        EXPECT_FALSE(PathExists(m_folder + "pinned.bin_Tmp"));
        EXPECT_FALSE(PathExists(m_folder + "pinned.bin.Cfg"));
        if (c.requests != 0) {
            EXPECT_EQ(before + c.requests, TestServer::RequestsFor("/files/pinned.bin").size());
        }
        // What the server could hand over before the engine let go: the
        // size, and what the sockets hold on the way.
        std::vector<TestServer::Answer> answers;
        ASSERT_TRUE(m_recorder.PumpUntil([&]() {
            answers = ExactAnswers(path);
            return answers.size() >= answered + std::max<size_t>(c.requests, 1);
        }));
        unsigned long long sent = 0;
        for (size_t i = answered; i < answers.size(); ++i) sent += answers[i].body;
        EXPECT_LT(sent, 2ull * content.size() + (16ull << 20));
        DeleteFileA((m_folder + "pinned.bin").c_str());
    }
}

// Without a length, a body that breaks off (a connection reset, chunks that
// stop before the last one) looks to WinINet like one that ended. It is never
// taken as whole: the engine asks for what follows, continues there, and
// finishes only when the server answers that nothing follows.
TEST_F(HttpDownloadTest, UnknownLengthBodyCutShortIsContinuedNeverFinishedShort)
{
    const std::string content = RandomBytes(300000, 42);
    TestServer::Serve("cut.bin", content);
    for (const char* query : { "?nolength=1&drop=100000", "?chunked=1&drop=100000", "?chunked=1" }) {
        SCOPED_TRACE(query);
        const size_t before = TestServer::RequestsFor("/files/cut.bin").size();
        auto download = MakeDownload(TestServer::Url(std::string("/files/cut.bin") + query), "cut.bin");
        ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*download).message);
        EXPECT_TRUE(content == ReadWholeFile(m_folder + "cut.bin"));
        auto requests = TestServer::RequestsFor("/files/cut.bin");
        ASSERT_GT(requests.size(), before + 2);
        // Each request continues where the bytes so far end; the last one,
        // past the end, proves it.
        EXPECT_EQ("bytes=300000-", requests.back().range);
        DeleteFileA((m_folder + "cut.bin").c_str());
    }
    // Cut before a single byte arrives: nothing to continue with, a failure.
    auto empty = MakeDownload(TestServer::Url("/files/cut.bin?chunked=1&drop=0"), "cut.bin");
    EXPECT_EQ(WM_DOWNLOAD_FAILED, RunToEnd(*empty).message);
    EXPECT_FALSE(PathExists(m_folder + "cut.bin"));
}

// Every network step has a deadline the engine keeps itself (WinINet's own
// time-outs are ignored by some builds). A server that never answers the
// probe, never answers a range request, or stalls in the middle of a body
// ends the download as a failure once the retries are spent, within the
// steps' deadlines; a late completion of a step given up breaks nothing.
TEST_F(HttpDownloadTest, AStepThatGetsNoAnswerFailsTheDownloadAtItsDeadline)
{
    const DWORD stepMs = 1500;
    const std::string content = RandomBytes(1000000, 50);
    struct Case
    {
        const char* name;
        const char* query;
        bool hangFile;
        size_t requests; // the probe's, then each try's
    } cases[] = {
        { "hungprobe.bin", "", true, 1 },
        { "hungrange.bin", "?hangrange=1", false, 2 + CHttpDownload::kMaxStallRetries },
        { "stalled.bin", "?stall=100000", false, 2 + CHttpDownload::kMaxStallRetries },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer::Serve(c.name, content);
        if (c.hangFile) TestServer::Serve(std::string(c.name) + ".hang", "");
        const std::string path = std::string("/files/") + c.name;
        auto download = MakeDownload(TestServer::Url(path + c.query), c.name);
        download->stepDeadlineMs = stepMs;
        const ULONGLONG started = GetTickCount64();

        // Each try waits one step at most: the bound of the whole run.
        PostedMessage end = RunToEndWithin(*download, static_cast<DWORD>(c.requests) * stepMs + 30000);

        printf("[ measured ] %s failed after %llu ms\n", c.name, GetTickCount64() - started);
        EXPECT_EQ(WM_DOWNLOAD_FAILED, end.message);
        EXPECT_EQ(DownloadFailed, download->state);
        EXPECT_FALSE(PathExists(m_folder + c.name));
        EXPECT_EQ(c.requests, TestServer::RequestsFor(path).size());
        download->Stop();
        download.reset(); // with steps WinINet may still complete
        m_recorder.Drain();
        EXPECT_FALSE(m_recorder.Has(WM_DOWNLOAD_COMPLETED));
    }
}

// A download dropped while its probe is still on its way (the wizard retrying
// the manifest) leaves nothing behind that WinINet completes into later: not
// a refused connection that ends within the stop, not an answer that arrives
// long after the download is gone. The CRT heap is checked once the server
// has answered every probe that reached it.
TEST_F(HttpDownloadTest, DownloadsDroppedDuringTheirProbeLeaveNothingForWinInet)
{
    TestServer::Serve("dropped.bin", "0123456789");
    TestServer::Serve("dropped.bin.delay", "300");
    const std::string urls[] = { "http://127.0.0.1:1/lumo/dropped.bin", TestServer::Url("/files/dropped.bin") };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        for (int i = 0; i < 60; ++i) {
            auto download = MakeDownload(url, "dropped.bin");
            ASSERT_EQ(0u, download->StartProbe());
            // Drops at different points of the probe's way.
            if (i % 3) Sleep(i % 3 - 1);
            download.reset();
        }
    }
    EXPECT_TRUE(m_recorder.PumpUntil([]() {
        return TestServer::AnswersFor("/files/dropped.bin").size() ==
            TestServer::RequestsFor("/files/dropped.bin").size();
    }));
    m_recorder.Drain();
    EXPECT_FALSE(m_recorder.Has(WM_DOWNLOAD_PROBED));
    EXPECT_EQ(_HEAPOK, _heapchk());
}

// A body that keeps moving is not cut, however long the whole transfer
// takes: only one step without its completion is.
// The step deadline is many times the gap between two pieces of the body
// (the server sends a 16 KiB piece about every 0.3 s), so no pause of a slow machine
// can make a retry and the count of requests is exact.
TEST_F(HttpDownloadTest, ASlowBodyThatKeepsMovingOutlastsManyDeadlines)
{
    const DWORD stepMs = 4000;
    const std::string content = RandomBytes(500000, 51);
    TestServer::Serve("slow.bin", content);
    auto download = MakeDownload(TestServer::Url("/files/slow.bin?rate=50000"), "slow.bin");
    download->stepDeadlineMs = stepMs;
    const ULONGLONG started = GetTickCount64();

    PostedMessage end = RunToEndWithin(*download, 60000);

    const ULONGLONG tookMs = GetTickCount64() - started;
    printf("[ measured ] slow body of %u bytes took %llu ms\n", static_cast<unsigned>(content.size()), tookMs);
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, end.message);
    EXPECT_GT(tookMs, 2ull * stepMs) << "the throttle did not make the transfer outlast the deadline";
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "slow.bin"));
    EXPECT_EQ(2u, TestServer::RequestsFor("/files/slow.bin").size()) << "no step was retried";
    download->Stop();
}

// A worker never shows UI: a stop whose resume records cannot be written is
// reported to the wizard as a failed download, and the stop returns.
TEST_F(HttpDownloadTest, StopWhoseRecordsCannotBeKeptIsReportedNotShown)
{
    TestServer::Serve("norecord.bin", RandomBytes(1 << 20, 43));
    CreateDirectoryA((m_folder + "norecord.bin.Cfg").c_str(), nullptr);
    const DWORD attributes = GetFileAttributesA((m_folder + "norecord.bin.Cfg").c_str());
    ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    auto download = MakeDownload(TestServer::Url("/files/norecord.bin?rate=2000000"), "norecord.bin");
    ASSERT_EQ(0u, download->StartProbe());
    ASSERT_EQ(WM_DOWNLOAD_PROBED, m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED }).message);
    ASSERT_EQ(0u, download->StartTransfer());
    ASSERT_TRUE(m_recorder.PumpUntil([&]() { return download->GetPercent() >= 10; }));

    EXPECT_EQ(0u, download->Stop()); // would wait for ever behind a message box

    PostedMessage failed = m_recorder.WaitForAny({ WM_DOWNLOAD_FAILED, WM_DOWNLOAD_COMPLETED });
    EXPECT_EQ(WM_DOWNLOAD_FAILED, failed.message);
    EXPECT_EQ(reinterpret_cast<WPARAM>(download.get()), failed.wParam);
    EXPECT_EQ(DownloadFailed, download->state);
    RemoveDirectoryA((m_folder + "norecord.bin.Cfg").c_str());
}

TEST_F(HttpDownloadTest, ALockedTargetGetsANewName)
{
    const std::string content = RandomBytes(20000, 11);
    TestServer::Serve("locked.bin", content);
    const std::string target = m_folder + "locked.bin";
    WriteWholeFile(target, "in use");
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    auto download = MakeDownload(TestServer::Url("/files/locked.bin"), "locked.bin");

    PostedMessage done = RunToEnd(*download);
    CloseHandle(held);

    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, done.message);
    EXPECT_EQ(L"locked.bin_new.bin", done.completed.fileName);
    EXPECT_TRUE(content == ReadWholeFile(m_folder + "locked.bin_new.bin"));
    EXPECT_EQ("in use", ReadWholeFile(target));
}

TEST_F(HttpDownloadTest, ManifestDownloadPostsItsOwnMessages)
{
    TestServer::Serve("newupdate.ini", "[SETUP]\r\nVERSION=1.0\r\n");
    auto manifest = MakeDownload(TestServer::Url("/files/newupdate.ini?12345"));
    manifest->isInfo = 1;
    ASSERT_EQ(0u, manifest->StartProbe());
    PostedMessage probed = m_recorder.WaitForAny({ WM_MANIFEST_PROBED, WM_MANIFEST_FAILED });
    ASSERT_EQ(WM_MANIFEST_PROBED, probed.message);
    EXPECT_EQ(reinterpret_cast<WPARAM>(manifest.get()), probed.wParam);
    ASSERT_EQ(0u, manifest->StartTransfer());
    PostedMessage done = m_recorder.WaitForAny({ WM_MANIFEST_DOWNLOADED, WM_MANIFEST_FAILED });
    ASSERT_EQ(WM_MANIFEST_DOWNLOADED, done.message);
    EXPECT_EQ(L"newupdate.ini", manifest->fileName);
    EXPECT_EQ("[SETUP]\r\nVERSION=1.0\r\n", ReadWholeFile(m_folder + "newupdate.ini"));

    auto missing = MakeDownload(TestServer::Url("/files/missing.ini"));
    missing->isInfo = 1;
    m_recorder.Clear();
    ASSERT_EQ(0u, missing->StartProbe());
    PostedMessage failed = m_recorder.WaitForAny({ WM_MANIFEST_PROBED, WM_MANIFEST_FAILED });
    EXPECT_EQ(WM_MANIFEST_FAILED, failed.message);
    EXPECT_EQ(0u, failed.wParam);
}

// The manifest is never longer than the updater reads: a length beyond that
// is refused before its body, a body without length and without end stops
// there, and either way the check fails with nothing left in the folder.
TEST_F(HttpDownloadTest, AManifestStopsAtItsBound)
{
    const std::string tooLong = RandomBytes(CDownloadPublic::kMaxManifestBytes + 1, 44);
    TestServer::Serve("long.ini", tooLong);
    TestServer::Serve("short.ini", "[SETUP]\r\nVERSION=1.0\r\n");
    struct Case
    {
        const char* what;
        const char* path;
    } cases[] = {
        { "a length beyond the bound", "/files/long.ini" },
        { "a body beyond the bound without length", "/files/long.ini?ranges=0&nolength=1" },
        { "a body without length and without end", "/files/short.ini?endless=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t answered = ExactAnswers(c.path).size();
        auto manifest = MakeDownload(TestServer::Url(c.path));
        manifest->isInfo = 1;
        m_recorder.Clear();
        ASSERT_EQ(0u, manifest->StartProbe());
        PostedMessage probed = m_recorder.WaitForAny({ WM_MANIFEST_PROBED, WM_MANIFEST_FAILED }, 60000);
        if (probed.message == WM_MANIFEST_PROBED) {
            ASSERT_EQ(0u, manifest->StartTransfer());
            probed = m_recorder.WaitForAny({ WM_MANIFEST_DOWNLOADED, WM_MANIFEST_FAILED }, 60000);
        }
        EXPECT_EQ(WM_MANIFEST_FAILED, probed.message);
        manifest->Stop();
        manifest.reset();
        std::vector<TestServer::Answer> answers;
        ASSERT_TRUE(m_recorder.PumpUntil([&]() {
            answers = ExactAnswers(c.path);
            return answers.size() > answered;
        }));
        unsigned long long sent = 0;
        for (size_t i = answered; i < answers.size(); ++i) sent += answers[i].body;
        EXPECT_LT(sent, 2ull * CDownloadPublic::kMaxManifestBytes + (16ull << 20));
        EXPECT_EQ(std::vector<std::string>{}, FolderEntries(m_folder));
    }
}

// Neither a check nor a download leaves its answers in WinINet's cache.
TEST_F(HttpDownloadTest, NothingIsKeptInTheInternetCache)
{
    TestServer::Serve("uncached.ini", "[SETUP]\r\nVERSION=1.0\r\n");
    TestServer::Serve("uncached.bin", RandomBytes(100000, 45));
    auto manifest = MakeDownload(TestServer::Url("/files/uncached.ini"));
    manifest->isInfo = 1;
    ASSERT_EQ(0u, manifest->StartProbe());
    ASSERT_EQ(WM_MANIFEST_PROBED, m_recorder.WaitForAny({ WM_MANIFEST_PROBED, WM_MANIFEST_FAILED }).message);
    ASSERT_EQ(0u, manifest->StartTransfer());
    ASSERT_EQ(WM_MANIFEST_DOWNLOADED, m_recorder.WaitForAny({ WM_MANIFEST_DOWNLOADED, WM_MANIFEST_FAILED }).message);
    auto file = MakeDownload(TestServer::Url("/files/uncached.bin"), "uncached.bin");
    ASSERT_EQ(WM_DOWNLOAD_COMPLETED, RunToEnd(*file).message);

    // Entries of earlier runs name other ports.
    EXPECT_EQ(std::vector<std::string>{}, CachedUrlsContaining(TestServer::Url("/files/uncached.")));
}

// Where a redirect may lead: the same host (in any case), never from TLS to
// clear text; what a piece asks for ends at its last byte; every request
// stays out of WinINet's cache, and an https one has TLS with nothing of the
// certificate check left out.
TEST(RequestPolicyRules, RedirectsRangesAndFlags)
{
    struct Redirect
    {
        UrlOrigin from, to;
        bool followed;
    } redirects[] = {
        { { "127.0.0.1", false }, { "127.0.0.1", false }, true },
        { { "update.example", false }, { "UPDATE.example", false }, true },
        { { "127.0.0.1", false }, { "127.0.0.1", true }, true },
        { { "127.0.0.1", true }, { "127.0.0.1", true }, true },
        { { "127.0.0.1", true }, { "127.0.0.1", false }, false },
        { { "127.0.0.1", false }, { "localhost", false }, false },
        { { "127.0.0.1", true }, { "localhost", true }, false },
        { { "update.example", true }, { "update.example.evil", true }, false },
        { { "127.0.0.1", false }, { "", false }, false },
    };
    for (const Redirect& r : redirects) {
        SCOPED_TRACE(r.from.host + (r.from.secure ? " (tls) -> " : " -> ") + r.to.host + (r.to.secure ? " (tls)" : ""));
        EXPECT_EQ(r.followed, RequestPolicy::MayFollow(r.from, r.to));
    }

    EXPECT_EQ("0-2543367", RequestPolicy::RangeText(0, 2543368));
    EXPECT_EQ("0-0", RequestPolicy::RangeText(0, 1));
    EXPECT_EQ("16777216-33554431", RequestPolicy::RangeText(16777216, 33554432));
    EXPECT_EQ("70000-", RequestPolicy::RangeText(70000, 0));

    const DWORD certificateChecksLeftOut = INTERNET_FLAG_IGNORE_CERT_CN_INVALID |
        INTERNET_FLAG_IGNORE_CERT_DATE_INVALID | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP |
        INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    for (bool secure : { false, true }) {
        for (DWORD flags : { RequestPolicy::ProbeFlags(secure), RequestPolicy::RangeFlags(secure) }) {
            SCOPED_TRACE(flags);
            EXPECT_EQ(secure, (flags & INTERNET_FLAG_SECURE) != 0);
            EXPECT_NE(0u, flags & INTERNET_FLAG_NO_CACHE_WRITE);
            // A redirect is followed by the probe alone, under MayFollow.
            EXPECT_NE(0u, flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
            EXPECT_EQ(0u, flags & certificateChecksLeftOut);
        }
    }
}

TEST(HttpDownloadProgress, PercentAddsTheStoredPartWithoutOverflow)
{
    struct Case
    {
        DWORD length, received, stored;
        int expected;
    } cases[] = {
        { 100000000, 50000000, 0, 50 }, // received * 100 exceeds 32 bits
        { 4000000000u, 3999999999u, 0, 99 },
        { 1000, 500, 30, 80 },
        { 1000, 900, 30, 100 }, // capped
        { 1000, 0, 30, 30 },    // nothing received yet: the stored part
        { 0, 500, 30, 30 },     // unknown length
    };
    for (const Case& c : cases) {
        CHttpDownload download;
        download.contentLength = c.length;
        download.percent = c.stored;
        DownloadSegment* segment = new DownloadSegment;
        segment->received = c.received;
        download.segments.push_back(segment);
        EXPECT_EQ(c.expected, download.GetPercent()) << c.length << " " << c.received;
    }
}

} // namespace
