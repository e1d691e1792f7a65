#include "HttpDownload.h"

#include "AnsiText.h"
#include "DownloadFileIo.h"
#include "FileDigest.h"

#include <mmsystem.h>
#include <process.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace {
const DWORD kConnectTimeoutMs = 20000;
const DWORD kRecordEveryBytes = 1 << 20;
const ULONGLONG kRecordEveryMs = 1000;
const DWORD kReceiveTimeoutMs = 60000;

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

DWORD CHttpDownload::OrInternalError(DWORD error)
{
    return error ? error : ERROR_INTERNET_INTERNAL_ERROR;
}

CHttpDownload::CHttpDownload() = default;

CHttpDownload::~CHttpDownload()
{
    if (probeThread || workerThread) Stop();
    CloseRecordFile();
    FreeSegments();
    if (session) CloseSession();
}

// ---------------------------------------------------------------- session

DWORD CHttpDownload::OpenSession()
{
    DWORD perServer = 128, perServer10 = 256;
    InternetSetOptionW(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &perServer, sizeof(perServer));
    InternetSetOptionW(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, &perServer10, sizeof(perServer10));

    DWORD connection = 0;
    if (!InternetGetConnectedState(&connection, 0)) return OrInternalError(GetLastError());
    if (session) CloseSession();

    char agent[32];
    snprintf(agent, sizeof(agent), "Agent%ld", static_cast<long>(timeGetTime()));
    DWORD access = (connection & INTERNET_CONNECTION_PROXY) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                            : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    session = InternetOpenA(agent, access, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!session) return OrInternalError(GetLastError());

    DWORD connectTimeout = kConnectTimeoutMs, receiveTimeout = kReceiveTimeoutMs;
    InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeout, sizeof(connectTimeout));
    InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeout, sizeof(receiveTimeout));
    if (InternetSetStatusCallbackW(session, DownloadStatusCallback) == INTERNET_INVALID_STATUS_CALLBACK)
        return OrInternalError(GetLastError());
    return 0;
}

void CHttpDownload::CloseSession()
{
    if (!session) return;
    closer.CloseSession(session);
    session = nullptr;
}

void CHttpDownload::SetProtocol(WORD code)
{
    protocol = code;
}
WORD CHttpDownload::GetProtocol()
{
    return protocol;
}

bool CHttpDownload::AreThreadsValid()
{
    for (HANDLE thread : { workerThread, probeThread }) {
        if (!thread) continue; // none started, or joined by Stop
        DWORD wait = WaitForSingleObject(thread, 0);
        if (wait != WAIT_TIMEOUT && wait != WAIT_OBJECT_0) return false;
    }
    return true;
}

void CHttpDownload::JoinThread(HANDLE& thread)
{
    if (!thread) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}

DWORD CHttpDownload::Stop()
{
    InterlockedExchange(&cancelled, 1);
    state = DownloadWaiting;
    SetEvent(stopEvent);
    JoinThread(probeThread);
    JoinThread(workerThread);
    InterlockedExchange(&probeRunning, 0);
    InterlockedExchange(&workerRunning, 0);
    return 0;
}

// ---------------------------------------------------------------- transfer

DWORD CHttpDownload::StartTransfer()
{
    JoinThread(workerThread);
    state = DownloadRunning;
    InterlockedExchange(&cancelled, 0);
    ForgetFailure();
    ResetEvent(stopEvent);
    segmentCount = 1;
    workerThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WorkerThreadProc, this, 0, nullptr));
    if (!workerThread) {
        state = DownloadFailed;
        return OrInternalError(GetLastError());
    }
    return 0;
}

unsigned __stdcall CHttpDownload::WorkerThreadProc(void* self)
{
    static_cast<CHttpDownload*>(self)->RunWorker();
    return 0;
}

// What the partial file must belong to: this length, this server content and
// this version from the manifest.
ResumeStamp CHttpDownload::CurrentStamp() const
{
    ResumeStamp stamp;
    stamp.total = contentLength;
    stamp.validator = validator;
    stamp.version = WideToUtf8(version);
    return stamp;
}

// Reads the last block of resume records. It is used only when its stamp
// matches what the probe saw, and its records lie inside the file's length and
// behind bytes the partial file really holds; anything else means the records
// do not belong to this partial file.
bool CHttpDownload::LoadResumeRecords(const std::wstring& partial, std::vector<ResumeRecord>& ranges)
{
    DWORD partialSize = 0;
    std::vector<ResumeRecord> records;
    ResumeStamp stamp;
    bool stamped = false;
    if (!QueryFileSize(partial, partialSize) || !ResumeRecordFile::Read(cfgFile, records, stamp, stamped) || !stamped)
        return false;
    const ResumeStamp current = CurrentStamp();
    if (stamp.total != current.total || stamp.validator != current.validator || stamp.version != current.version)
        return false;
    for (const ResumeRecord& record : records) {
        if (record.start > record.end || record.end > contentLength || record.received > record.end - record.start ||
            record.start + record.received > partialSize)
            return false;
        if (record.start + record.received < record.end)
            ranges.push_back({ record.start + record.received, record.end, 0 });
    }
    return true;
}

// Without a known length and a validator nothing can tell whether a partial
// file still belongs to the content on the server.
bool CHttpDownload::CanResumeLater() const
{
    return resumable && contentLength > 0 && !validator.empty();
}

bool CHttpDownload::PlanResume(const std::wstring& partial, std::vector<ResumeRecord>& ranges)
{
    if (!CanResumeLater() || !FileExists(cfgFile)) return false;
    if (!LoadResumeRecords(partial, ranges)) {
        ranges.clear();
        return false;
    }
    // What the partial file already holds counts, however the earlier run
    // ended (a killed run never stored its percentage).
    unsigned long long missing = 0;
    for (const ResumeRecord& range : ranges) missing += range.end - range.start;
    percent = static_cast<DWORD>((contentLength - std::min<unsigned long long>(missing, contentLength)) * 100 /
                                 contentLength);
    return true;
}

void CHttpDownload::PlanFreshStart(const std::wstring& partial, std::vector<ResumeRecord>& ranges)
{
    DeleteFileW(cfgFile.c_str());
    TruncateOrCreateFile(partial);
    percent = 0;
    const DWORD count = contentLength > 0 ? std::max<WORD>(segmentCount, 1) : 1;
    const DWORD length = contentLength / count;
    for (DWORD i = 0; i < count; ++i) {
        DWORD start = i * length;
        DWORD end = i + 1 == count ? contentLength.load() : start + length;
        ranges.push_back({ start, end, 0 });
    }
}

bool CHttpDownload::StartSegmentThread(DownloadSegment* segment)
{
    segment->thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SegmentThreadProc, segment, 0, nullptr));
    return segment->thread != nullptr;
}

// Waits for every range; a range that ended short is continued from where it
// stopped, at most kMaxRetries times per transfer. Returns false on failure.
bool CHttpDownload::WaitForSegments()
{
    bool failed = false;
    int retries = 0;
    int stallRetries = 0;
    stalledOut = false;
    for (;;) {
        std::vector<HANDLE> handles;
        std::vector<DownloadSegment*> owners;
        EnterCriticalSection(&lock);
        for (DownloadSegment* segment : segments) {
            if (segment->thread) {
                handles.push_back(segment->thread);
                owners.push_back(segment);
            }
        }
        LeaveCriticalSection(&lock);
        if (handles.empty()) return !failed;

        DWORD wait = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        if (wait >= WAIT_OBJECT_0 + handles.size()) {
            NoteFailure(OrInternalError(GetLastError()), "waiting for the ranges failed");
            // The wait itself failed: nothing says the ranges are complete.
            for (size_t i = 0; i < handles.size(); ++i) JoinThread(owners[i]->thread);
            return false;
        }
        DownloadSegment* segment = owners[wait - WAIT_OBJECT_0];
        EnterCriticalSection(&lock);
        CloseHandle(segment->thread);
        segment->thread = nullptr;
        LeaveCriticalSection(&lock);

        bool finished = segment->stopped || segment->completed ||
            (segment->end != 0 && segment->start + segment->received >= segment->end);
        if (finished) continue;
        // A range that made no progress for a step's deadline is tried once
        // more, from where its bytes end; a server that stalls again will not
        // finish it, and the user is told.
        const bool stalled = segment->error == ERROR_INTERNET_TIMEOUT;
        if (segment->refused || ++retries > kMaxRetries || (stalled && ++stallRetries > kMaxStallRetries)) {
            stalledOut = stalledOut || stalled;
            if (segment->refused)
                NoteFailure(0, "the server's answer was refused: " + segment->cause);
            else
                NoteFailure(segment->error, segment->cause.empty() ? "the transfer broke off" : segment->cause);
            failed = true;
            continue;
        }
        segment->error = 0;
        segment->cause.clear();
        if (!StartSegmentThread(segment)) {
            NoteFailure(OrInternalError(GetLastError()), "no thread for a range");
            failed = true;
        }
    }
}

bool CHttpDownload::PartialFileIsComplete() const
{
    if (contentLength == 0) return true;
    DWORD size = 0;
    return QueryFileSize(folder + fileName + L"_Tmp", size) && size == contentLength;
}

// A file the manifest describes is finished only when its bytes are the ones
// it names: a body cut short, or changed on the way, is not a download. The
// digest taken as the bytes were written saves reading the file again.
bool CHttpDownload::PartialFileMatchesDigest(FileDigest& found)
{
    if (!hasDigest) return true;
    const std::wstring partial = folder + fileName + L"_Tmp";
    FileDigest streamed;
    DWORD size = 0;
    if (streamDigest.Result(streamed)) {
        found = streamed;
        if (QueryFileSize(partial, size)) found.size = size;
        return streamed == expectedDigest && QueryFileSize(partial, size) && size == expectedDigest.size;
    }
    if (!ComputeFileDigest(partial, found)) found = FileDigest();
    return found == expectedDigest;
}

std::string CHttpDownload::BoundInWords() const
{
    const LengthBound bound = Bound();
    if (bound.exact) return "the signed SIZE is " + std::to_string(bound.limit);
    if (isInfo) return "past the manifest's bound of " + std::to_string(bound.limit) + " bytes";
    return "past the 4 GiB the engine counts";
}

LengthBound CHttpDownload::Bound() const
{
    LengthBound bound;
    bound.bounded = true;
    bound.limit = 0xFFFFFFFF; // the engine counts in 32 bits
    if (hasDigest) {
        bound.exact = true;
        bound.limit = expectedDigest.size;
    } else if (isInfo) {
        bound.limit = kMaxManifestBytes;
    }
    return bound;
}

void CHttpDownload::DiscardPartialFile()
{
    DeleteFileW(cfgFile.c_str());
    DeleteFileW((folder + fileName + L"_Tmp").c_str());
    percent = 0;
}

// Every byte counted as received was written: the record may claim them
// all. One that cannot be written leaves nothing to resume from.
void CHttpDownload::KeepForResume()
{
    if (ResumeRecordFile::Replace(writeLock, cfgFile, CurrentStamp(), SegmentRecords(&DownloadSegment::received)) != 0)
        DiscardPartialFile();
}

void CHttpDownload::FinishTransfer(bool failed)
{
    if (!IsStopSignalled()) {
        if (!failed && !PartialFileIsComplete())
            NoteFailure(0, "the file ended short of its length of " + std::to_string(contentLength.load()) + " bytes");
        state = failed || !PartialFileIsComplete() ? DownloadFailed : DownloadDone;
    } else {
        percent = static_cast<DWORD>(GetPercent());
        state = DownloadWaiting;
        // A worker shows no UI: a stop whose records cannot be kept is
        // reported to the wizard as a failed download, and what is left of
        // the records goes, so the next run starts over.
        const DWORD saved = resumable ? SaveResumeRecords() : 0;
        if (saved != 0) {
            NoteFailure(saved, "the stopped download's resume records could not be kept");
            DeleteFileW(cfgFile.c_str());
            state = DownloadFailed;
        }
    }
    FreeSegments();
    CloseWriteLock();
    if (state == DownloadDone)
        FinishDownloadedFile();
    else if (state == DownloadFailed)
        OnDownloadFailed();
}

void CHttpDownload::FreeSegments()
{
    EnterCriticalSection(&lock);
    for (DownloadSegment* segment : segments) {
        if (segment->thread) CloseHandle(segment->thread);
        delete segment;
    }
    segments.clear();
    LeaveCriticalSection(&lock);
}

void CHttpDownload::RunWorker()
{
    InterlockedExchange(&workerRunning, 1);
    bool fromZero = false;
    for (;;) {
        bool failed = RunTransferOnce(fromZero);
        FileDigest found;
        if (!failed && !IsStopSignalled() && !PartialFileMatchesDigest(found)) {
            NoteFailure(0,
                        "the bytes are not the signed ones: expected SIZE=" + std::to_string(expectedDigest.size) +
                            " SHA256=" + expectedDigest.sha256 + ", found SIZE=" + std::to_string(found.size) +
                            " SHA256=" + (found.sha256.empty() ? std::string("(unreadable)") : found.sha256));
            DiscardPartialFile();
            // Bytes kept from an earlier run may have been lost since (a
            // power cut after their record was written): such a file is
            // fetched once more from byte 0. A file fetched whole in this run
            // is not: the server sent wrong bytes, and would again. The new
            // start does not depend on the old record being gone: one that
            // another program holds open would be resumed again, forever.
            if (resumedRun) {
                FreeSegments();
                CloseWriteLock();
                fromZero = true;
                continue;
            }
            failed = true;
        }
        // A failed download of a file with a known bound leaves nothing to
        // resume from (records are kept only by a stop): its bytes go with it.
        // A stalled one keeps what it wrote, so trying again, now or in a
        // later run, goes on from its last byte.
        if (failed && !IsStopSignalled()) {
            if (stalledOut && !isInfo && CanResumeLater())
                KeepForResume();
            else if (hasDigest || isInfo)
                DiscardPartialFile();
        }
        FinishTransfer(failed);
        return;
    }
}

void CHttpDownload::CloseWriteLock()
{
    if (writeLock) {
        CloseHandle(writeLock);
        writeLock = nullptr;
    }
}

bool CHttpDownload::RunTransferOnce(bool fromZero)
{
    const std::wstring partial = folder + fileName + L"_Tmp";
    std::vector<ResumeRecord> ranges;
    resumedRun = !fromZero && PlanResume(partial, ranges);
    if (!resumedRun) PlanFreshStart(partial, ranges);

    char lockName[64];
    snprintf(lockName, sizeof(lockName), "_lumora_update_event%lu", static_cast<unsigned long>(GetTickCount()));
    writeLock = CreateEventA(nullptr, FALSE, TRUE, lockName);

    bool failed = writeLock == nullptr;
    EnterCriticalSection(&lock);
    for (const ResumeRecord& range : ranges) {
        DownloadSegment* segment = new DownloadSegment;
        segment->url = url;
        segment->writeLock = writeLock;
        segment->partialPath = partial;
        segment->owner = this;
        segment->start = range.start;
        segment->end = range.end;
        segments.push_back(segment);
    }
    LeaveCriticalSection(&lock);
    // One range written from its start in order can be hashed on the way.
    if (hasDigest && segments.size() == 1) {
        streamDigest.Begin(partial, segments[0]->start);
        segments[0]->digest = &streamDigest;
    }

    // The record is there before the first byte arrives: a kill at any
    // point finds one.
    if (!failed && CanResumeLater() && SaveStoredRecords() == 0) recordFile = OpenForWriting(cfgFile);
    for (DownloadSegment* segment : segments) {
        if (!failed && !StartSegmentThread(segment)) failed = true;
    }
    if (!WaitForSegments()) failed = true;
    // What follows deletes, renames or appends to the record by its name.
    CloseRecordFile();
    return failed;
}

std::vector<ResumeRecord> CHttpDownload::SegmentRecords(std::atomic<DWORD> DownloadSegment::*held)
{
    EnterCriticalSection(&lock);
    std::vector<ResumeRecord> records;
    for (const DownloadSegment* segment : segments)
        records.push_back({ segment->start, segment->end, (segment->*held).load() });
    LeaveCriticalSection(&lock);
    return records;
}

// While the ranges run, the record is written over in place through the
// handle kept open: a record a mebibyte cost a new file and a rename before,
// a third of the transfer's speed. Its block keeps its size for the whole
// transfer (the same stamp and ranges), so the file stays one block, and one
// write that a kill cannot cut changes it.
// The ranges' threads take turns through the download's lock, which costs
// nothing while no other holds it; the write lock, an event, cost two calls
// to the system at every record.
DWORD CHttpDownload::SaveStoredRecords()
{
    if (recordFile == INVALID_HANDLE_VALUE)
        return ResumeRecordFile::Replace(writeLock, cfgFile, CurrentStamp(), SegmentRecords(&DownloadSegment::stored));
    const ResumeStamp stamp = CurrentStamp();
    EnterCriticalSection(&lock);
    std::vector<ResumeRecord> records;
    for (const DownloadSegment* segment : segments)
        records.push_back({ segment->start, segment->end, segment->stored });
    const DWORD result = ResumeRecordFile::Overwrite(recordFile, stamp, records);
    LeaveCriticalSection(&lock);
    return result;
}

void CHttpDownload::CloseRecordFile()
{
    if (recordFile != INVALID_HANDLE_VALUE) CloseHandle(recordFile);
    recordFile = INVALID_HANDLE_VALUE;
}

// The record claims only bytes whose write has returned: the file holds them
// for any later run, whatever ends this process. They are not forced to the
// disk first, which halved the throughput; bytes a power cut takes after
// their record are caught by the digest at the end (see RunWorker).
void CHttpDownload::RecordPieceStored(DownloadSegment& segment)
{
    if (!CanResumeLater()) return;
    segment.stored = segment.received.load();
    segment.recordedAt = GetTickCount64();
    SaveStoredRecords();
}

// A piece takes minutes on a slow link: a run killed in it would otherwise
// fetch all of it again.
void CHttpDownload::RecordStoredWhenDue(DownloadSegment& segment, ULONGLONG now)
{
    const DWORD unclaimed = segment.received - segment.stored;
    if (unclaimed == 0 || (unclaimed < kRecordEveryBytes && now - segment.recordedAt < kRecordEveryMs)) return;
    RecordPieceStored(segment);
}

DWORD CHttpDownload::SaveResumeRecords()
{
    return ResumeRecordFile::Append(writeLock, cfgFile, CurrentStamp(), SegmentRecords(&DownloadSegment::received));
}

// ---------------------------------------------------------------- progress

DWORD CHttpDownload::SumReceived()
{
    DWORD sum = 0;
    EnterCriticalSection(&lock);
    for (const DownloadSegment* segment : segments) sum += segment->received;
    LeaveCriticalSection(&lock);
    return sum;
}

int CHttpDownload::GetPercent()
{
    if (contentLength == 0) return static_cast<int>(percent);
    DWORD sum = SumReceived();
    if (sum == 0) return static_cast<int>(percent);
    unsigned long long value = percent + static_cast<unsigned long long>(sum) * 100 / contentLength;
    return static_cast<int>(std::min<unsigned long long>(value, 100));
}

int CHttpDownload::GetBytesSinceLastQuery()
{
    DWORD sum = SumReceived();
    if (sum == 0) return 0;
    LONG delta = static_cast<LONG>(sum) - lastByteSum;
    lastByteSum = static_cast<LONG>(sum);
    return delta;
}
