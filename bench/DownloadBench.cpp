// Drives the updater's transfer engine through the download manager the way
// the update wizard does, and prints what run_download_bench.sh measures as
// key=value lines. One run per mode:
//   full   <url> <folder> [<size> <sha256>]
//                                    probe and transfer to the end; with the
//                                    file's size and SHA-256 the download is
//                                    pinned to them as the updater pins every
//                                    file of a manifest (the digest taken as
//                                    the bytes arrive, checked at the end)
//   pause  <url> <folder> <percent>  stop at <percent>, continue in-process
//   stop   <url> <folder> <percent>  stop at <percent>, save the download list
//   resume <folder>                  load the download list, finish its task
//   hash   <file>                    the updater's SHA-256 alone over the
//                                    file, read into memory first: the pace
//                                    a pinned download cannot pass
// <folder> is the Windows folder the file is written to; it is also the
// current directory, where the download list lives.
#include "MessageRecorder.h"
#include "AnsiText.h"
#include "DownloadManager.h"
#include "FileDigest.h"
#include "DownloadParam.h"
#include "Sha256Hash.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const DWORD kProbeLimitMs = 300000;
const DWORD kTransferLimitMs = 300000;
// A short wait, so a poll on progress reacts within a few milliseconds.
const DWORD kOwnerPollMs = 2;

double Now()
{
    static LARGE_INTEGER frequency = []() {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Fail(const char* what)
{
    printf("error=%s\n", what);
    fflush(stdout);
    return false;
}

class BenchSession
{
public:
    explicit BenchSession(const std::string& folder) : folder_(folder)
    {
        if (folder_.empty() || folder_.back() != '\\') folder_ += '\\';
        SetCurrentDirectoryA(folder_.c_str());
        manager_.SetOwner(owner_.Window());
    }

    void Add(const std::string& url, const FileDigest* digest = nullptr)
    {
        DownloadRequest request;
        request.downloadPath = FromAnsi(folder_);
        request.url = url;
        request.fileName = L"bench.bin";
        manager_.AddFileDownload(request);
        if (digest) manager_.ExpectDigest(url, *digest);
        url_ = url;
    }

    bool LoadList()
    {
        manager_.LoadDownloadList();
        manager_.Lock();
        if (manager_.Tasks().size() == 1) url_ = manager_.Tasks().begin()->first;
        manager_.Unlock();
        return !url_.empty() || Fail("no task in the download list");
    }

    bool Probe()
    {
        const double started = Now();
        manager_.StartDownload(url_);
        PostedMessage probed = owner_.WaitForNext({ WM_DOWNLOAD_PROBED, WM_DOWNLOAD_FAILED }, kProbeLimitMs);
        if (probed.message != WM_DOWNLOAD_PROBED) return Fail(probed.message ? "probe failed" : "probe timed out");
        printf("probe_seconds=%.4f\n", Now() - started);
        return true;
    }

    // Starts the transfer of a probed task (again, after a stop).
    double StartTransfer()
    {
        const double started = Now();
        manager_.StartDownload(url_);
        return started;
    }

    bool WaitForCompletion(double started)
    {
        PostedMessage done = owner_.WaitForNext({ WM_DOWNLOAD_COMPLETED, WM_DOWNLOAD_FAILED }, kTransferLimitMs);
        const double finished = Now();
        if (done.message != WM_DOWNLOAD_COMPLETED) return Fail(done.message ? "transfer failed" : "transfer timed out");
        printf("transfer_seconds=%.4f\n", finished - started);
        printf("bytes=%lu\n", static_cast<unsigned long>(done.completed.size));
        printf("file=%s\n", WideToUtf8(done.completed.fileName).c_str());
        // What the wizard does with the record.
        manager_.DecrementPending();
        manager_.MoveToFinished(done.completed);
        done.completed.download->Stop();
        delete done.completed.download;
        return true;
    }

    bool StopAt(int atPercent)
    {
        if (!owner_.PumpUntil([&]() { return manager_.GetDownloadPercent(url_) >= atPercent; }, kTransferLimitMs))
            return Fail("stop point not reached");
        printf("stop_requested_percent=%d\n", manager_.GetDownloadPercent(url_));
        // The call returns once the transfer's threads have ended.
        const double started = Now();
        manager_.StopDownload(url_, false);
        printf("stop_seconds=%.4f\n", Now() - started);
        printf("stopped_percent=%d\n", manager_.GetDownloadPercent(url_));
        return PrintHeldBytes();
    }

    void SaveList() { manager_.SaveDownloadList(); }

private:
    // The resume records say which bytes are still missing; the rest is held.
    bool PrintHeldBytes()
    {
        manager_.Lock();
        const CDownloadPublic* download = manager_.Tasks().at(url_).downloader;
        const std::wstring cfg = download->cfgFile;
        const DWORD length = download->contentLength;
        manager_.Unlock();
        std::vector<ResumeRecord> records;
        if (!ReadLastRecords(cfg, records)) return Fail("no resume records after the stop");
        unsigned long long missing = 0;
        for (const ResumeRecord& record : records) missing += record.end - record.start - record.received;
        printf("held_bytes=%llu\n", length - missing);
        printf("resume_records=%u\n", static_cast<unsigned>(records.size()));
        return true;
    }

    static bool ReadLastRecords(const std::wstring& path, std::vector<ResumeRecord>& records)
    {
        ResumeStamp stamp;
        bool stamped = false;
        return ResumeRecordFile::Read(path, records, stamp, stamped) && stamped && !records.empty();
    }

    std::string folder_;
    std::string url_;
    MessageRecorder owner_{ kOwnerPollMs };
    CDownloadManager manager_;
};

bool RunFull(BenchSession& session, const std::string& url, const FileDigest* digest)
{
    session.Add(url, digest);
    const double started = Now();
    if (!session.Probe()) return false;
    if (!session.WaitForCompletion(session.StartTransfer())) return false;
    printf("total_seconds=%.4f\n", Now() - started);
    return true;
}

bool RunPause(BenchSession& session, const std::string& url, int atPercent)
{
    session.Add(url);
    if (!session.Probe()) return false;
    session.StartTransfer();
    if (!session.StopAt(atPercent)) return false;
    return session.WaitForCompletion(session.StartTransfer());
}

bool RunStop(BenchSession& session, const std::string& url, int atPercent)
{
    session.Add(url);
    if (!session.Probe()) return false;
    session.StartTransfer();
    if (!session.StopAt(atPercent)) return false;
    session.SaveList();
    return true;
}

bool RunResume(BenchSession& session)
{
    if (!session.LoadList() || !session.Probe()) return false;
    return session.WaitForCompletion(session.StartTransfer());
}

// Hashed in updates of the size the engine reads at a time on a fast link.
bool RunHash(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("the file to hash cannot be opened");
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    const bool read =
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    CloseHandle(file);
    if (!read) return Fail("the file to hash cannot be read");
    const size_t step = DownloadParam::kMaxReadSize;
    const double started = Now();
    Sha256Hash sha;
    for (size_t at = 0; at < bytes.size(); at += step) {
        if (!sha.Add(bytes.data() + at, static_cast<ULONG>(std::min(step, bytes.size() - at))))
            return Fail("the hash failed");
    }
    const std::string raw = sha.Finish();
    const double seconds = Now() - started;
    if (raw.empty()) return Fail("the hash failed");
    printf("total_seconds=%.4f\nbytes=%lu\nsha256=%s\n", seconds, got, ToHex(raw).c_str());
    return true;
}

// The size and SHA-256 after "full <url> <folder>"; null without them.
const FileDigest* PinnedDigest(int argc, char** argv, FileDigest& digest)
{
    if (argc < 6) return nullptr;
    digest.size = static_cast<DWORD>(strtoul(argv[4], nullptr, 10));
    digest.sha256 = argv[5];
    return &digest;
}

int Usage()
{
    fprintf(stderr,
            "usage: download_bench full <url> <folder> [<size> <sha256>]\n"
            "       download_bench pause|stop <url> <folder> [percent]\n"
            "       download_bench resume <folder>\n"
            "       download_bench hash <file>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    bool ok = false;
    if (mode == "hash") {
        ok = RunHash(argv[2]);
    } else if (mode == "resume") {
        BenchSession session(argv[2]);
        ok = RunResume(session);
    } else if (argc >= 4 && (mode == "full" || mode == "pause" || mode == "stop")) {
        const int atPercent = argc >= 5 ? atoi(argv[4]) : 50;
        BenchSession session(argv[3]);
        FileDigest digest;
        if (mode == "full")
            ok = RunFull(session, argv[2], PinnedDigest(argc, argv, digest));
        else if (mode == "pause")
            ok = RunPause(session, argv[2], atPercent);
        else
            ok = RunStop(session, argv[2], atPercent);
    } else {
        return Usage();
    }
    fflush(stdout);
    return ok ? 0 : 1;
}
