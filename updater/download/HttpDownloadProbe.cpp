// The probe: one request for the first byte that follows the redirects the
// request policy allows and learns the final address, the length, the
// validator and whether ranges work.
#include "HttpDownload.h"

#include "AnsiText.h"
#include "HttpHeaders.h"
#include "RequestPolicy.h"
#include "SafeFileName.h"
#include "UpdateFailureLog.h"
#include "ProgramContract.h"

#include <process.h>

#include <cstdlib>
#include <cstring>

namespace {
// The probe asks for the first byte only: the total comes from Content-Range,
// and closing the answer leaves no body behind that WinINet would read to its
// end to keep the connection. A server that ignores ranges sends the whole
// file with 200: its Content-Length is then the total, and closing that
// answer may still cost reading it.
const char kProbeRange[] = "Range: bytes=0-0\r\n";
} // namespace

DWORD CHttpDownload::StartProbe()
{
    JoinThread(probeThread);
    probing = 1;
    ForgetFailure();
    ResetEvent(stopEvent);
    InterlockedExchange(&cancelled, 0);
    probeThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ProbeThreadProc, this, 0, nullptr));
    if (!probeThread) {
        probing = 0;
        return OrInternalError(GetLastError());
    }
    return 0;
}

unsigned __stdcall CHttpDownload::ProbeThreadProc(void* self)
{
    static_cast<CHttpDownload*>(self)->RunProbe();
    return 0;
}

void CHttpDownload::FailProbe(DWORD error, const std::string& cause)
{
    // A cause noted where the failure was found stays.
    if (error != 0 || !cause.empty()) NoteFailure(error, cause);
    state = DownloadFailed;
    probing = 0;
    OnDownloadFailed();
}

bool CHttpDownload::CrackCurrentUrl()
{
    char newHost[sizeof(host)] = {};
    char newPath[sizeof(urlPath)] = {};
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = newHost;
    parts.dwHostNameLength = sizeof(newHost);
    parts.lpszUrlPath = newPath;
    parts.dwUrlPathLength = sizeof(newPath);
    if (!InternetCrackUrlA(url.c_str(), 0, ICU_ESCAPE, &parts)) return false;
    memcpy(host, newHost, sizeof(host));
    memcpy(urlPath, newPath, sizeof(urlPath));
    port = parts.nPort;
    secureUrl = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return true;
}

// The resume file is named after the URL, the final file after the server's
// name when it gives one.
void CHttpDownload::TakeNamesFromUrl()
{
    std::string path = urlPath;
    size_t query = path.rfind('?');
    if (query != std::string::npos) path.resize(query);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    // The one place a name comes from the network's 8-bit text.
    std::wstring wideName = FromAnsi(name);
    if (!IsSafeFileName(wideName) || ToAnsi(wideName) != name) wideName = L"unknow";
    SetNames(fileName.empty() ? wideName : fileName, folder + wideName + ProgramContract::kResumeRecordSuffix);
}

void CHttpDownload::SetNames(const std::wstring& newFileName, const std::wstring& newCfgFile)
{
    EnterCriticalSection(&lock);
    fileName = newFileName;
    cfgFile = newCfgFile;
    LeaveCriticalSection(&lock);
}

void CHttpDownload::SetUrl(const std::string& newUrl)
{
    EnterCriticalSection(&lock);
    url = newUrl;
    LeaveCriticalSection(&lock);
}

std::string CHttpDownload::BuildProbeHeaders() const
{
    return kProbeRange + RequestPolicy::CommonHeaders(host);
}

// The probe's connection and request are both made here, on this thread,
// before anything is waited for. WinINet's asynchronous open would make them
// later on a thread of its own: a stop in between left the context with no
// handle holding it, so it was freed under callbacks still to come, and a
// session closed meanwhile cut down a request WinINet was still building.
AsyncWaitResult CHttpDownload::SendProbeRequest(DownloadParam& param, ProbeRequest& probe)
{
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&param);
    param.kind = ParamConnect;
    probe.connection = InternetConnectA(session, host, port, userName, password, INTERNET_SERVICE_HTTP, 0, context);
    if (!probe.connection) return FailedAtOnce(param);
    param.kind = ParamOpenRequest;
    // The scheme of the address, the one redirected to included, decides TLS.
    probe.request = HttpOpenRequestA(probe.connection, "GET", urlPath, nullptr, nullptr, nullptr,
                                     RequestPolicy::ProbeFlags(secureUrl), context);
    if (!probe.request) return FailedAtOnce(param);
    const std::string headers = BuildProbeHeaders();
    param.PrepareAsync();
    if (HttpSendRequestA(probe.request, headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0))
        return AsyncDone;
    if (GetLastError() != ERROR_IO_PENDING) return FailedAtOnce(param);
    return param.Wait(stopEvent, stepDeadlineMs);
}

AsyncWaitResult CHttpDownload::FailedAtOnce(DownloadParam& param)
{
    param.error = OrInternalError(GetLastError());
    return AsyncFailed;
}

void CHttpDownload::CloseProbeRequest(ProbeRequest& probe)
{
    if (probe.request) InternetCloseHandle(probe.request);
    if (probe.connection) InternetCloseHandle(probe.connection);
    probe = ProbeRequest();
}

// True with `probe` holding the final answer. A request cut by a stop stays
// in `probe`, for the caller to hand over.
bool CHttpDownload::ProbeFollowingRedirects(DownloadParam& param, ProbeRequest& probe, bool& stopped)
{
    for (int redirects = 0;; ++redirects) {
        const AsyncWaitResult result = SendProbeRequest(param, probe);
        if (result == AsyncStopped) {
            stopped = true;
            return false;
        }
        if (result != AsyncDone) {
            NoteFailure(result == AsyncTimedOut ? ERROR_INTERNET_TIMEOUT : OrInternalError(param.error),
                        "the request got no answer");
            return false;
        }
        char location[2084];
        if (!QueryHeaderA(probe.request, HTTP_QUERY_LOCATION, location, sizeof(location))) return true;
        CloseProbeRequest(probe);
        if (redirects >= kMaxRedirects) {
            NoteFailure(0, "more than " + std::to_string(kMaxRedirects) + " redirects");
            return false;
        }
        if (!FollowRedirect(location)) {
            NoteFailure(0,
                        "a redirect the rules refuse (another host, or from https to http): " +
                            CUpdateFailureLog::AddressWithoutQuery(location));
            return false;
        }
    }
}

// False when the address is refused by the request policy: the probe fails.
bool CHttpDownload::FollowRedirect(const std::string& location)
{
    const UrlOrigin from{ host, secureUrl };
    redirected = 1;
    preRedirectUrl = url;
    SetUrl(location);
    return CrackCurrentUrl() && RequestPolicy::MayFollow(from, UrlOrigin{ host, secureUrl });
}

// A strong ETag names the content exactly; Last-Modified is the fallback that
// If-Range also accepts. A weak ETag may not be used with If-Range.
void CHttpDownload::TakeValidator(HINTERNET handle)
{
    char text[512];
    validator.clear();
    if (QueryHeaderA(handle, HTTP_QUERY_ETAG, text, sizeof(text)) && text[0] == '"')
        validator = text;
    else if (QueryHeaderA(handle, HTTP_QUERY_LAST_MODIFIED, text, sizeof(text)) && text[0])
        validator = text;
}

// The engine counts in 32 bits: a longer file cannot be fetched.
bool CHttpDownload::TakeLengthFromContentLength(HINTERNET handle)
{
    const long long length = QueryContentLength(handle);
    contentLength = 0;
    if (length > 0xFFFFFFFFll) {
        NoteFailure(0, "length " + std::to_string(length) + " bytes, past the 4 GiB the engine counts");
        return false;
    }
    if (length > 0) contentLength = static_cast<DWORD>(length);
    return true;
}

// A 206 answer to the probe must be the first byte; its total ("*" when the
// server does not know it) is the file's length.
bool CHttpDownload::TakeLengthFromContentRange(HINTERNET handle)
{
    char rangeText[128];
    DWORD first = 0;
    long long total = -1;
    if (!QueryHeaderA(handle, HTTP_QUERY_CONTENT_RANGE, rangeText, sizeof(rangeText))) {
        NoteFailure(0, "HTTP status 206 without a Content-Range");
        return false;
    }
    if (!ParseContentRange(rangeText, first, total) || first != 0 || total > 0xFFFFFFFFll) {
        NoteFailure(
            0, std::string("Content-Range \"") + rangeText + "\" is not the first byte of a file of at most 4 GiB");
        return false;
    }
    contentLength = total < 0 ? 0 : static_cast<DWORD>(total);
    return true;
}

bool CHttpDownload::ReadProbeHeaders(HINTERNET handle)
{
    DWORD status = 0;
    if (!QueryStatusCode(handle, status)) {
        NoteFailure(0, "the answer has no HTTP status");
        return false;
    }
    if (status < 200 || status > 299) {
        NoteFailure(0, "HTTP status " + std::to_string(status));
        return false;
    }
    // A 206 proves that ranges work even where Accept-Ranges is left out.
    const bool partial = status == HTTP_STATUS_PARTIAL_CONTENT;
    if (partial ? !TakeLengthFromContentRange(handle) : !TakeLengthFromContentLength(handle)) return false;
    // A length the manifest does not allow is refused before any body.
    if (contentLength != 0 && !Bound().Admits(contentLength)) {
        NoteFailure(0, "length " + std::to_string(contentLength) + " bytes, " + BoundInWords());
        return false;
    }

    // The name comes from the manifest alone, never from Content-Disposition:
    // the server does not choose where a file lands or what it replaces.
    TakeValidator(handle);

    char ranges[10];
    resumable = partial ||
        (QueryHeaderA(handle, HTTP_QUERY_ACCEPT_RANGES, ranges, sizeof(ranges)) && strcmp(ranges, "bytes") == 0);
    return true;
}

void CHttpDownload::RunProbe()
{
    InterlockedExchange(&probeRunning, 1);
    // A new probe starts again from the queued address, not from where the
    // last one was redirected to, so the manager's key never changes.
    if (queuedUrl.empty()) queuedUrl = url;
    SetUrl(queuedUrl);
    redirected = 0;
    validator.clear();
    probed = 0;

    DownloadParam* param = new DownloadParam(ParamConnect);
    const DWORD opened = param->IsValid() ? OpenSession() : OrInternalError(GetLastError());
    if (opened != 0 || !CrackCurrentUrl()) {
        param->Release();
        FailProbe(opened, opened ? "no internet session" : "the address is not one WinINet understands");
        return;
    }
    TakeNamesFromUrl();

    bool stopped = false;
    ProbeRequest probe;
    const bool answered = ProbeFollowingRedirects(*param, probe, stopped);
    if (stopped) {
        // The pool closes the cut request; its handles keep the context.
        if (probe.request) closer.CloseCutPiece(probe.request, probe.connection);
        probing = 0;
        state = DownloadWaiting;
        param->Release();
        return;
    }
    bool ok = answered && ReadProbeHeaders(probe.request);
    CloseProbeRequest(probe);
    param->Release();
    if (!ok) {
        FailProbe();
        return;
    }
    probed = 1;
    probing = 0;
    if (IsStopSignalled() || InterlockedCompareExchange(&cancelled, 1, 1) == 1) return;
    if (isInfo) {
        Post(WM_MANIFEST_PROBED, reinterpret_cast<WPARAM>(this), cancelled);
        return;
    }
    // The receiver may handle the message after this object is gone: it gets
    // its own copy of the address.
    char* copy = new char[queuedUrl.size() + 1];
    memcpy(copy, queuedUrl.c_str(), queuedUrl.size() + 1);
    if (!Post(WM_DOWNLOAD_PROBED, reinterpret_cast<WPARAM>(copy), cancelled)) delete[] copy;
}
