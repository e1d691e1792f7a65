/*
 * Holds the base download's shared state and the two steps that end a download: turning the
 * partial file into the final file, and reporting the result to the owner window by posted
 * message. Most engine hooks here are no-op defaults. FinishDownloadedFile renames first, then
 * posts a completion message; on failure it goes to OnDownloadFailed instead. Failure details are
 * noted under `lock` by NoteFailure, then logged once by RecordFailure before the failure message
 * is posted. Names the probe can change are written and read under `lock` so other threads see
 * them as one set.
 */
#include "DownloadPublic.h"

#include "AnsiText.h"
#include "UpdateFailureLog.h"
#include "ProgramContract.h"

namespace {

// One try under the plain name plus ten "_new" variants, for example "setup.exe", "setup_new.exe",
// "setup_new_new.exe" and so on.
const int kMaxRenameAttempts = 11;

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ExtensionOf(const std::wstring& name)
{
    // The last dot counts: "data.tar.gz" gives ".gz". A name with no dot gives an empty extension,
    // so "_new" lands at its end.
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

} // namespace

void FreePostedUrl(WPARAM wParam)
{
    // Only for the WM_DOWNLOAD_PROBED wParam, which the header gives as a char[] array.
    delete[] reinterpret_cast<char*>(wParam);
}

CDownloadPublic::CDownloadPublic()
{
    InitializeCriticalSection(&lock);
    // Manual-reset and unsignalled at first: once set, it stays signalled for every later
    // IsStopSignalled check until it is reset.
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CDownloadPublic::~CDownloadPublic()
{
    if (stopEvent) CloseHandle(stopEvent);
    DeleteCriticalSection(&lock);
}

// Defaults for a download with no engine of its own. A result of 0 means no error.
DWORD CDownloadPublic::OpenSession()
{
    return 0;
}
DWORD CDownloadPublic::StartTransfer()
{
    return 0;
}
DWORD CDownloadPublic::Stop()
{
    return 0;
}
DWORD CDownloadPublic::StartProbe()
{
    return 0;
}
DWORD CDownloadPublic::SaveResumeRecords()
{
    return 0;
}
int CDownloadPublic::GetPercent()
{
    return 0;
}
int CDownloadPublic::GetBytesSinceLastQuery()
{
    return 0;
}
void CDownloadPublic::CloseSession() { }
void CDownloadPublic::SetProtocol(WORD) { }
WORD CDownloadPublic::GetProtocol()
{
    return 0;
}
bool CDownloadPublic::AreThreadsValid()
{
    return true;
}

bool CDownloadPublic::IsStopSignalled() const
{
    // A zero time-out polls the event without blocking.
    return WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
}

CDownloadPublic::Names CDownloadPublic::GetNames()
{
    EnterCriticalSection(&lock);
    // All three are copied in one hold of the lock, so a reader never mixes a name from before a
    // probe change with one from after it.
    Names names{ fileName, cfgFile, url };
    LeaveCriticalSection(&lock);
    return names;
}

bool CDownloadPublic::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageW(owner, message, wParam, lParam) != FALSE;
}

// Renames "<name>_tmp" to the final name; a target that cannot be replaced
// (in use, read-only) gets "_new" inserted before the extension instead.
bool CDownloadPublic::RenamePartialFile()
{
    const std::wstring partial = folder + fileName + ProgramContract::kPartialSuffix;
    // MoveFileW fails when the target exists, so the old record file and any old final file are
    // removed first.
    if (!cfgFile.empty() && FileExists(cfgFile)) DeleteFileW(cfgFile.c_str());
    if (FileExists(folder + fileName)) DeleteFileW((folder + fileName).c_str());

    const std::wstring ext = ExtensionOf(fileName);
    std::wstring base = fileName;
    std::wstring finalName = fileName;
    // A file of the manifest keeps the manifest's name, which is what it is
    // installed as: when that name cannot be had, the download fails.
    const int attempts = hasDigest ? 1 : kMaxRenameAttempts;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (MoveFileW(partial.c_str(), (folder + finalName).c_str())) {
            EnterCriticalSection(&lock);
            // Written under the lock because GetNames reads it from other threads.
            fileName = finalName;
            LeaveCriticalSection(&lock);
            return true;
        }
        base += L"_new";
        finalName = base + ext;
    }
    return false;
}

void CDownloadPublic::FinishDownloadedFile()
{
    if (!RenamePartialFile()) {
        // Read right after the last failed MoveFileW. Only access denied keeps its code; any other
        // error is logged by its cause text alone.
        const DWORD error = GetLastError();
        NoteFailure(error == ERROR_ACCESS_DENIED ? error : 0,
                    "the finished download could not take the name " + WideToUtf8(fileName) + " in its folder");
        // Without a message the wizard would wait for this download forever.
        state = DownloadFailed;
        OnDownloadFailed();
        return;
    }
    // The state is set before the message, so the receiver sees it already done.
    state = DownloadDone;
    // A manifest download posts the object itself; any other download posts a heap record.
    if (isInfo)
        Post(WM_MANIFEST_DOWNLOADED, reinterpret_cast<WPARAM>(this), cancelled);
    else
        PostCompleted();
}

void CDownloadPublic::PostCompleted()
{
    CompletedDownloadRecord* record = new CompletedDownloadRecord;
    record->url = queuedUrl;
    record->folder = folder;
    record->fileName = fileName;
    record->copyPath = copyPath;
    record->version = version;
    // A signed file reports its signed size; any other file reports the length the server gave.
    record->size = hasDigest ? expectedDigest.size : contentLength.load();
    record->download = this;
    // If posting fails, no receiver will free the record, so it is deleted here.
    if (!Post(WM_DOWNLOAD_COMPLETED, reinterpret_cast<WPARAM>(record), cancelled)) delete record;
}

void CDownloadPublic::NoteFailure(DWORD error, const std::string& cause)
{
    EnterCriticalSection(&lock);
    failureError = error;
    failureCause = cause;
    LeaveCriticalSection(&lock);
}

void CDownloadPublic::ForgetFailure()
{
    NoteFailure(0, std::string());
}

// A stop asked for is no failure; a stop whose failure was noted (its
// resume records could not be kept) is.
void CDownloadPublic::RecordFailure()
{
    EnterCriticalSection(&lock);
    std::string cause = failureCause;
    const DWORD error = failureError;
    // The manager's key is preferred; the URL stands in when no key was queued.
    const std::string address = queuedUrl.empty() ? url : queuedUrl;
    LeaveCriticalSection(&lock);
    if (cause.empty() && error == 0 && IsStopSignalled()) return;
    // For example, error 5 with cause "x" is logged as "x: " followed by the Windows text for
    // error 5.
    if (error != 0) cause += (cause.empty() ? "" : ": ") + CUpdateFailureLog::WindowsError(error);
    CUpdateFailureLog::Record(address, cause);
    // Cleared, so a later report does not log this cause again.
    ForgetFailure();
}

void CDownloadPublic::OnDownloadFailed()
{
    RecordFailure();
    if (isInfo) {
        // A user stop stays silent.
        if (!IsStopSignalled()) Post(WM_MANIFEST_FAILED, 0, 0);
        return;
    }
    // Set here as well, since FinishDownloadedFile is not the only caller.
    state = DownloadFailed;
    Post(WM_DOWNLOAD_FAILED, reinterpret_cast<WPARAM>(this), 0);
}
