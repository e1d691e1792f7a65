// Fetches one URL over HTTP or HTTPS into a file, resumably, with WinINet in
// asynchronous mode. A probe request (HttpDownloadProbe.cpp) learns the final
// URL (following the redirects the request policy allows), the length and
// whether byte ranges are accepted; a worker then runs one thread per byte
// range (HttpDownloadRange.cpp), which fetches its range in bounded pieces
// over one connection and writes into the shared partial file; the worker
// retries broken ranges, and on a user stop leaves resume records from which
// the next run continues. No body is taken past the length the file may have.
#pragma once

#include "DeferredClose.h"
#include "DownloadParam.h"
#include "DownloadPublic.h"
#include "RequestPolicy.h"
#include "ResumeRecordFile.h"
#include "StreamDigest.h"

#include <atomic>
#include <vector>

class CHttpDownload;

// One byte range of the partial file. The range [start, end) is fixed for a
// transfer; `received` counts the bytes of [start, start + received) held so
// far over all runs of the range, `runReceived` those of the current run.
struct DownloadSegment
{
    std::string url;
    DWORD error = 0;
    BYTE completed = 0;
    std::wstring partialPath;
    BYTE stopped = 0;
    // A body of unknown length ended: the next request asks for what follows
    // it, and only a 416 answer proves that the body really ended there.
    BYTE endToConfirm = 0;
    // The server's answer can never give the file (a length it may not have,
    // a range other than the one asked for): no retry.
    BYTE refused = 0;
    // What ended the range, in words, for the failure record.
    std::string cause;
    // Takes the bytes as they are written; null when the file is read at
    // the end instead.
    StreamDigest* digest = nullptr;
    HANDLE thread = nullptr;
    HANDLE writeLock = nullptr;
    DWORD start = 0;
    DWORD end = 0; // 0: length unknown, read to the end of the body
    std::atomic<DWORD> received{ 0 };
    std::atomic<DWORD> runReceived{ 0 };
    // Of `received`, the bytes written when the last piece ended: what a
    // resume record may claim while the range runs.
    std::atomic<DWORD> stored{ 0 };
    // When the record last claimed this range's bytes (GetTickCount64).
    ULONGLONG recordedAt = 0;
    CHttpDownload* owner = nullptr;
};

// What the engine learnt from the headers of one range answer.
struct RangeAnswer
{
    long long length = -1; // Content-Length, -1 when absent
    bool partial = false;  // 206: the server sent the range asked for
};

class CHttpDownload : public CDownloadPublic
{
public:
    static const int kMaxRetries = 3;
    // Of those, the retries of a range that stalled (no read for a step's
    // deadline).
    static const int kMaxStallRetries = 1;
    static const int kMaxRedirects = 16;
    static const WORD kProtocolHttps = 1;

    CHttpDownload();
    ~CHttpDownload() override;

    DWORD OpenSession() override;
    DWORD StartTransfer() override;
    DWORD Stop() override;
    DWORD StartProbe() override;
    DWORD SaveResumeRecords() override;
    int GetPercent() override;
    int GetBytesSinceLastQuery() override;
    void CloseSession() override;
    void SetProtocol(WORD code) override;
    WORD GetProtocol() override;
    bool AreThreadsValid() override;

    HANDLE writeLock = nullptr;
    std::vector<DownloadSegment*> segments;
    volatile LONG probeRunning = 0;
    volatile LONG workerRunning = 0;
    WORD segmentCount = 1;
    HANDLE workerThread = nullptr;
    HANDLE probeThread = nullptr;
    WORD protocol = 3;
    LONG lastByteSum = 0;
    // The server's validator of the content (ETag, else Last-Modified) as
    // the probe saw it; empty when the server gives none.
    std::string validator;

private:
    static unsigned __stdcall ProbeThreadProc(void* self);
    static unsigned __stdcall WorkerThreadProc(void* self);
    static unsigned __stdcall SegmentThreadProc(void* segment);

    // probe
    void RunProbe();
    bool CrackCurrentUrl();
    void TakeNamesFromUrl();
    struct ProbeRequest
    {
        HINTERNET connection = nullptr;
        HINTERNET request = nullptr;
    };
    AsyncWaitResult SendProbeRequest(DownloadParam& param, ProbeRequest& probe);
    static void CloseProbeRequest(ProbeRequest& probe);
    bool ProbeFollowingRedirects(DownloadParam& param, ProbeRequest& probe, bool& stopped);
    bool FollowRedirect(const std::string& location);
    bool ReadProbeHeaders(HINTERNET handle);
    bool TakeLengthFromContentLength(HINTERNET handle);
    bool TakeLengthFromContentRange(HINTERNET handle);
    void TakeValidator(HINTERNET handle);
    void SetNames(const std::wstring& newFileName, const std::wstring& newCfgFile);
    void SetUrl(const std::string& newUrl);
    void FailProbe(DWORD error = 0, const std::string& cause = std::string());
    static AsyncWaitResult FailedAtOnce(DownloadParam& param);

    // transfer
    void RunWorker();
    // One pass over every range; true when it failed. From zero, any
    // partial file and record of an earlier run are not resumed.
    bool RunTransferOnce(bool fromZero);
    void CloseWriteLock();
    bool PartialFileMatchesDigest(FileDigest& found);
    // What the file may hold: the manifest's size, the manifest's bound, or
    // what the engine can count.
    LengthBound Bound() const;
    std::string BoundInWords() const;
    void DiscardPartialFile();
    void KeepForResume();
    bool PlanResume(const std::wstring& partial, std::vector<ResumeRecord>& ranges);
    bool LoadResumeRecords(const std::wstring& partial, std::vector<ResumeRecord>& ranges);
    ResumeStamp CurrentStamp() const;
    bool RestartAtZero(DownloadSegment& segment);
    void PlanFreshStart(const std::wstring& partial, std::vector<ResumeRecord>& ranges);
    bool StartSegmentThread(DownloadSegment* segment);
    bool WaitForSegments();
    // Resume records kept current while the transfer runs, so that a killed
    // run leaves what the next one continues from.
    bool CanResumeLater() const;
    // Every range as a record that claims the bytes `held` counts of it.
    std::vector<ResumeRecord> SegmentRecords(std::atomic<DWORD> DownloadSegment::*held);
    DWORD SaveStoredRecords();
    void CloseRecordFile();
    void RecordPieceStored(DownloadSegment& segment);
    // Within a piece: the record claims the bytes written so far once a
    // second or a mebibyte has passed since it last did, whichever first.
    void RecordStoredWhenDue(DownloadSegment& segment, ULONGLONG now);
    void FinishTransfer(bool failed);
    void FreeSegments();
    bool PartialFileIsComplete() const;
    static void JoinThread(HANDLE& thread);

    // one range
    void RunSegment(DownloadSegment& segment);
    bool Await(DownloadParam& param, DownloadSegment& segment, BOOL immediate);
    bool ConnectRange(DownloadParam& param, DownloadSegment& segment, HINTERNET& connection);
    // Hands the connection over (and sets it to null) when a stop cuts a piece.
    bool FetchPiece(DownloadParam& param, HINTERNET& connection, HANDLE file, DownloadSegment& segment);
    bool OpenRangeRequest(DownloadParam& param, DownloadSegment& segment, HINTERNET connection, DWORD pieceEnd,
                          HINTERNET& request);
    bool CheckRangeResponse(HINTERNET request, DownloadSegment& segment, DWORD& pieceEnd, RangeAnswer& answer);
    bool ReadRangeBody(DownloadParam& param, HINTERNET request, HANDLE file, DownloadSegment& segment, DWORD pieceEnd,
                       const RangeAnswer& answer);
    bool StoreBytes(DownloadSegment& segment, HANDLE file, DWORD offset, const char* data, DWORD size);
    static bool Refuse(DownloadSegment& segment, const std::string& cause);
    bool EndOfUnknownLength(DownloadSegment& segment, const RangeAnswer& answer, DWORD bytes);
    std::string BuildProbeHeaders() const;
    std::string BuildRangeHeaders(DWORD from, DWORD end) const;
    std::string Referrer() const;
    DWORD SumReceived();

    // An error code for failures that leave no system error behind.
    static DWORD OrInternalError(DWORD error);

    // The scheme of the address last cracked is https.
    bool secureUrl = false;
    // The transfer continued a partial file of an earlier run.
    bool resumedRun = false;
    // The transfer failed because a range stalled past its retry.
    bool stalledOut = false;
    // The resume record, open while the ranges of a transfer run.
    HANDLE recordFile = INVALID_HANDLE_VALUE;
    StreamDigest streamDigest;
    // Cut pieces and the session are closed through it, in WinINet's order.
    DeferredClose closer;
};
