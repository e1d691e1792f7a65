// One range: its pieces are fetched one request after another over one
// connection and written in place as they arrive.
#include "HttpDownload.h"

#include "DownloadFileIo.h"
#include "HttpHeaders.h"
#include "RequestPolicy.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
const DWORD kPieceSize = 0x1000000;
// A small read that filled its buffer this quickly shows a link on which a
// large one takes under a second.
const ULONGLONG kQuickReadMs = 250;

// The size of the next read after one of `size` that took `elapsedMs` and
// got `got` bytes.
DWORD NextReadSize(DWORD size, DWORD got, ULONGLONG elapsedMs)
{
    if (got < size) return size; // the end of a body tells nothing of the link
    return elapsedMs < kQuickReadMs ? DownloadParam::kMaxReadSize : DownloadParam::kMinReadSize;
}
} // namespace

unsigned __stdcall CHttpDownload::SegmentThreadProc(void* segment)
{
    DownloadSegment* range = static_cast<DownloadSegment*>(segment);
    range->owner->RunSegment(*range);
    return 0;
}

// Completes one asynchronous step. False when the range must end: stopped,
// or failed with its error stored in the segment.
bool CHttpDownload::Await(DownloadParam& param, DownloadSegment& segment, BOOL immediate)
{
    if (immediate) return true;
    DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
        segment.error = OrInternalError(error);
        return false;
    }
    switch (param.Wait(stopEvent, stepDeadlineMs)) {
    case AsyncDone: return true;
    case AsyncStopped: segment.stopped = 1; return false;
    case AsyncTimedOut: segment.error = ERROR_INTERNET_TIMEOUT; return false;
    default: segment.error = OrInternalError(param.error); return false;
    }
}

std::string CHttpDownload::Referrer() const
{
    const std::string& source = redirected ? preRedirectUrl : url;
    size_t slash = source.rfind('/');
    return slash == std::string::npos ? std::string(host) : source.substr(0, slash);
}

// The piece [from, end); an end of 0 asks for the rest of the body.
std::string CHttpDownload::BuildRangeHeaders(DWORD from, DWORD end) const
{
    std::string headers = "Range: bytes=" + RequestPolicy::RangeText(from, end) + "\r\n";
    // The server sends the range only while its content is still the one
    // the probe saw; otherwise the whole new content comes with 200.
    if (!validator.empty()) headers += "If-Range: " + validator + "\r\n";
    headers += RequestPolicy::CommonHeaders(host);
    headers += "Referer: " + Referrer() + "\r\n";
    return headers;
}

bool CHttpDownload::ConnectRange(DownloadParam& param, DownloadSegment& segment, HINTERNET& connection)
{
    param.PrepareAsync();
    connection = InternetConnectA(session, host, port, userName, password, INTERNET_SERVICE_HTTP, 0,
                                  reinterpret_cast<DWORD_PTR>(&param));
    if (connection) return true;
    if (!Await(param, segment, FALSE)) return false;
    connection = param.handle;
    if (!connection) segment.error = ERROR_INTERNET_INTERNAL_ERROR;
    return connection != nullptr;
}

// Sends the GET for [from, pieceEnd) of the range; pieceEnd equal to the
// range's end asks for the rest of the range.
bool CHttpDownload::OpenRangeRequest(DownloadParam& param, DownloadSegment& segment, HINTERNET connection,
                                     DWORD pieceEnd, HINTERNET& request)
{
    param.kind = ParamOpenRequest;
    param.requestHandle = nullptr;
    param.PrepareAsync();
    // Every range of an https address goes over TLS, as its probe did.
    request = HttpOpenRequestA(connection, "GET", urlPath, nullptr, nullptr, nullptr,
                               RequestPolicy::RangeFlags(secureUrl), reinterpret_cast<DWORD_PTR>(&param));
    if (!request) {
        if (!Await(param, segment, FALSE)) return false;
        request = param.requestHandle;
        if (!request) {
            segment.error = ERROR_INTERNET_INTERNAL_ERROR;
            return false;
        }
    }

    const DWORD from = segment.start + segment.received;
    // One call sends the request and reads the answer's headers. A request
    // closed after a separate send but before its end would hand its
    // connection back to WinINet's pool with that answer still on its way,
    // and the next request over it would read the wrong answer; a stop may
    // close this one at any point.
    std::string headers = BuildRangeHeaders(from, pieceEnd);
    param.PrepareAsync();
    return Await(param, segment,
                 HttpSendRequestA(request, headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0));
}

// Only a 206 whose Content-Range starts where the range continues may be
// written there. A 200 carries the whole file from byte 0, for instance
// because the content changed since the bytes held were fetched: with a
// single range it restarts that range at 0 and is read to the range's end
// (`pieceEnd` becomes that end); otherwise the answer is refused.
// A 416 to the request after a body of unknown length confirms its end.
// A length or total the file may not have is refused before its body.
bool CHttpDownload::CheckRangeResponse(HINTERNET request, DownloadSegment& segment, DWORD& pieceEnd,
                                       RangeAnswer& answer)
{
    const DWORD from = segment.start + segment.received;
    DWORD status = 0;
    if (!QueryStatusCode(request, status)) {
        segment.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        segment.cause = "a range answer without an HTTP status";
        return false;
    }
    answer = RangeAnswer();
    answer.partial = status == HTTP_STATUS_PARTIAL_CONTENT;
    answer.length = QueryContentLength(request);
    const bool confirming = segment.endToConfirm != 0;
    segment.endToConfirm = 0;
    if (confirming && status == 416 /* range not satisfiable */) {
        segment.completed = 1;
        return false;
    }
    const LengthBound bound = Bound();
    if (answer.length >= 0 && bound.Exceeded(static_cast<unsigned long long>(from) + answer.length))
        return Refuse(segment,
                      "a range answer from byte " + std::to_string(from) + " of length " +
                          std::to_string(answer.length) + " bytes, " + BoundInWords());
    if (status == HTTP_STATUS_PARTIAL_CONTENT) {
        char rangeText[128] = {};
        DWORD first = 0;
        long long total = -1;
        if (!QueryHeaderA(request, HTTP_QUERY_CONTENT_RANGE, rangeText, sizeof(rangeText)) ||
            !ParseContentRange(rangeText, first, total) || first != from)
            return Refuse(segment,
                          "Content-Range \"" + std::string(rangeText) + "\" does not start at byte " +
                              std::to_string(from) + " as asked");
        if (contentLength != 0 && total >= 0 && total != contentLength)
            return Refuse(segment,
                          "Content-Range total " + std::to_string(total) + " bytes, the probe saw " +
                              std::to_string(contentLength.load()));
        if (total >= 0 && !bound.Admits(static_cast<unsigned long long>(total)))
            return Refuse(segment, "Content-Range total " + std::to_string(total) + " bytes, " + BoundInWords());
        return true;
    }
    if (status != HTTP_STATUS_OK)
        return Refuse(segment, "HTTP status " + std::to_string(status) + " to a range request");
    if ((contentLength != 0 && answer.length >= 0 && answer.length != contentLength) ||
        (answer.length >= 0 && !bound.Admits(static_cast<unsigned long long>(answer.length))))
        return Refuse(segment,
                      "a whole-file answer of length " + std::to_string(answer.length) + " bytes, " +
                          (contentLength != 0 && answer.length != contentLength
                               ? "the probe saw " + std::to_string(contentLength.load())
                               : BoundInWords()));
    pieceEnd = segment.end;
    if (from == 0) return true;
    return RestartAtZero(segment);
}

// An answer that can never give the file: the range ends for good, without
// the retries a broken connection gets.
bool CHttpDownload::Refuse(DownloadSegment& segment, const std::string& cause)
{
    segment.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // Which rule refused the answer: the error number is the same for all.
    segment.cause = cause;
    segment.refused = 1;
    return false;
}

bool CHttpDownload::RestartAtZero(DownloadSegment& segment)
{
    EnterCriticalSection(&lock);
    bool single = segments.size() == 1;
    if (single) {
        segment.start = 0;
        segment.received = 0;
        segment.runReceived = 0;
        segment.stored = 0;
        percent = 0;
    }
    LeaveCriticalSection(&lock);
    if (!single) {
        segment.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        segment.cause = "a whole-file answer to a request for one of several ranges";
        return false;
    }
    if (segment.digest) segment.digest->Restart();
    // Old bytes past the new end must not survive into the finished file.
    DWORD error = TruncateOrCreateFile(segment.partialPath);
    if (error) segment.error = error;
    return error == 0;
}

// Reads one answer up to pieceEnd (0: to the end of the body). True when all
// of it arrived and was written; the range then goes on with its next piece,
// or is complete.
bool CHttpDownload::ReadRangeBody(DownloadParam& param, HINTERNET request, HANDLE file, DownloadSegment& segment,
                                  DWORD pieceEnd, const RangeAnswer& answer)
{
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&param);
    const DWORD runBase = segment.received;
    const LengthBound bound = Bound();
    char* const block = param.Block();
    DWORD lastRead = 1;
    DWORD readSize = DownloadParam::kMinReadSize;

    // Reads complete at once while data is waiting, thousands of times per
    // second, so the loop makes no system call of its own per read beyond
    // the write: the stop is seen through `cancelled`, and the events are
    // touched only when a read has to wait.
    while ((pieceEnd == 0 || segment.start + segment.received < pieceEnd) && lastRead > 0) {
        // Reads that complete at once never wait on the stop event: on a fast
        // link the range would otherwise run to its end after a stop.
        if (IsStopRequested()) {
            segment.stopped = 1;
            break;
        }
        param.readBuffers = INTERNET_BUFFERSA();
        param.readBuffers.dwStructSize = sizeof(INTERNET_BUFFERSA);
        param.readBuffers.lpvBuffer = block;
        param.readBuffers.dwBufferLength = readSize;
        param.PrepareAsync();
        const ULONGLONG began = GetTickCount64();
        BOOL immediate = InternetReadFileExA(request, &param.readBuffers, IRF_ASYNC, context);
        if (!Await(param, segment, immediate)) break;
        lastRead = std::min(param.readBuffers.dwBufferLength, readSize);
        const ULONGLONG now = GetTickCount64();
        readSize = NextReadSize(readSize, lastRead, now - began);
        const DWORD offset = segment.start + segment.received;
        DWORD usable = lastRead;
        if (pieceEnd != 0) usable = std::min(usable, pieceEnd - offset);
        // A body that goes on past what the file may hold is never written.
        if (bound.Exceeded(static_cast<unsigned long long>(offset) + usable)) {
            Refuse(segment, "a body longer than the file may be (" + BoundInWords() + ")");
            break;
        }
        if (!StoreBytes(segment, file, offset, block, usable)) break;
        RecordStoredWhenDue(segment, now);
    }
    if (segment.stopped || segment.error) return false;
    if (segment.end == 0) return EndOfUnknownLength(segment, answer, segment.received - runBase);
    if (segment.start + segment.received >= segment.end) {
        segment.completed = 1;
        return true;
    }
    return pieceEnd != 0 && segment.start + segment.received >= pieceEnd;
}

// Each read is written at once, where it belongs, while it is still in the
// processor's cache; only bytes that reached the file count as received.
bool CHttpDownload::StoreBytes(DownloadSegment& segment, HANDLE file, DWORD offset, const char* data, DWORD size)
{
    if (size == 0) return true;
    const DWORD error = WriteAtOffset(file, offset, data, size);
    if (error) {
        segment.error = error;
        return false;
    }
    if (segment.digest) segment.digest->Add(offset, data, size);
    segment.runReceived += size;
    segment.received += size;
    return true;
}

// WinINet ends a body the same way whether the server finished it or the
// connection broke (a reset, chunks that stop early). So a body of unknown
// length is whole only when it has its announced length, or, from a server
// that sends ranges, when asking for what follows it gets 416; a 206 instead
// continues the body where it broke off. A server without ranges cannot be
// asked: its body is taken as it ended.
bool CHttpDownload::EndOfUnknownLength(DownloadSegment& segment, const RangeAnswer& answer, DWORD bytes)
{
    if (answer.length >= 0) {
        if (static_cast<long long>(bytes) < answer.length) {
            segment.error = ERROR_INTERNET_CONNECTION_RESET;
            segment.cause =
                "the body ended after " + std::to_string(bytes) + " of " + std::to_string(answer.length) + " bytes";
            return false;
        }
        segment.completed = 1;
        return true;
    }
    if (!answer.partial) {
        segment.completed = 1;
        return true;
    }
    if (bytes == 0) {
        // A 206 without a byte gives nothing to continue with.
        segment.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        segment.cause = "an empty HTTP 206 answer";
        return false;
    }
    segment.endToConfirm = 1;
    return true;
}

// The range is fetched in pieces of at most kPieceSize, one request each, over
// one connection. A stop closes the current request with the rest of its
// answer unread, and WinINet may read that rest to keep the connection: the
// piece size bounds what the server sends in vain.
void CHttpDownload::RunSegment(DownloadSegment& segment)
{
    segment.completed = 0;
    segment.stopped = 0;
    segment.runReceived = 0;
    segment.recordedAt = GetTickCount64();
    DownloadParam* param = new DownloadParam(ParamConnect);
    if (!param->IsValid()) {
        segment.error = OrInternalError(GetLastError());
        param->Release();
        return;
    }
    // The partial file stays open for the whole run of the range.
    HANDLE file = OpenForWriting(segment.partialPath);
    if (file == INVALID_HANDLE_VALUE) {
        segment.error = OrInternalError(GetLastError());
        param->Release();
        return;
    }
    HINTERNET connection = nullptr;
    if (ConnectRange(*param, segment, connection)) {
        while (!segment.completed && FetchPiece(*param, connection, file, segment)) { }
    }
    if (connection) InternetCloseHandle(connection);
    CloseHandle(file);
    param->Release();
}

bool CHttpDownload::FetchPiece(DownloadParam& param, HINTERNET& connection, HANDLE file, DownloadSegment& segment)
{
    if (IsStopRequested()) {
        segment.stopped = 1;
        return false;
    }
    const DWORD from = segment.start + segment.received;
    DWORD pieceEnd = segment.end;
    if (segment.end != 0 && segment.end - from > kPieceSize) pieceEnd = from + kPieceSize;
    HINTERNET request = nullptr;
    RangeAnswer answer;
    bool whole = OpenRangeRequest(param, segment, connection, pieceEnd, request) &&
        CheckRangeResponse(request, segment, pieceEnd, answer) &&
        ReadRangeBody(param, request, file, segment, pieceEnd, answer);
    if (segment.stopped && request) {
        closer.CloseCutPiece(request, connection);
        connection = nullptr;
    } else if (request) {
        InternetCloseHandle(request);
    }
    if (whole) RecordPieceStored(segment);
    return whole;
}
