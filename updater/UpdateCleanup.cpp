#include "UpdateCleanup.h"
#include "ProgramContract.h"

#include "DownloadManager.h"
#include "ManifestEntries.h"
#include "ManifestSignature.h"
#include "OwnCacheFiles.h"
#include "PendingInstall.h"
#include "ProcessRoutines.h"

#include <process.h>
#include <shlwapi.h>

namespace {

const int kDeleteTries = 5;
const DWORD kDeleteRetryMs = 100;
const DWORD kCleanupWaitMs = 30000;

// The names in "cache" of the manifest this run verified; none without one.
std::vector<std::wstring> VerifiedManifestCacheNames(const std::string& verifiedManifest)
{
    std::string body;
    if (verifiedManifest.empty() || !CManifestSignature::WithBuiltInKey().VerifiedBody(verifiedManifest, body))
        return std::vector<std::wstring>();
    return ManifestCacheNames(CManifestEntries(body));
}

std::wstring FileNamePart(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void DeleteWithRetries(const std::wstring& file)
{
    // A file still in use (a setup's image a moment after its process ended)
    // is tried again a little later. A delete can also succeed while the file
    // stays until its last holder lets go: that is waited for too, or the
    // folder holding it would be left behind empty once it went.
    for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
        if (attempt > 0) Sleep(kDeleteRetryMs);
        DeleteFileW(file.c_str());
        if (!PathFileExistsW(file.c_str())) return;
    }
}

// The caller is the wizard's thread and the setup being waited for reports
// its progress to the wizard with SendMessage: messages sent to this thread
// are handled while waiting, or the setup would stall until the time-out.
void WaitHandlingSentMessages(HANDLE object, DWORD limitMs)
{
    const DWORD started = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - started;
        if (elapsed >= limitMs) return;
        DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, limitMs - elapsed, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The wizard runs in the install folder, which holds the record. The profile
// functions would look a bare file name up in the Windows folder instead, so
// the record is named by its full path.
bool SetupStillRecorded(const std::wstring& setupFile)
{
    wchar_t record[MAX_PATH] = {};
    DWORD length = GetFullPathNameW(ProgramContract::kPendingInstallFile, MAX_PATH, record, nullptr);
    if (length == 0 || length >= MAX_PATH) return true; // unknown: the setup stays rather than a record losing it
    std::wstring entry = CPendingInstall(record).ReadSetup();
    std::wstring recorded = entry.substr(0, entry.find(L'|'));
    return !recorded.empty() && _wcsicmp(FileNamePart(recorded).c_str(), FileNamePart(setupFile).c_str()) == 0;
}

struct SetupDeletion
{
    std::wstring setupFile;
};

unsigned __stdcall SetupDeletionThread(void* parameter)
{
    SetupDeletion* job = static_cast<SetupDeletion*>(parameter);
    WaitSetupAndDelete(job->setupFile, INFINITE);
    delete job;
    return 0;
}

} // namespace

void DeleteWorkingFiles(const std::wstring& manifestPath)
{
    CDownloadManager::DeleteListFile();
    if (!manifestPath.empty()) DeleteFileW(manifestPath.c_str());
    RemoveDirectoryW(ProgramContract::kCacheFolder);
}

void WaitSetupAndDelete(const std::wstring& setupFile, DWORD waitMs)
{
    if (setupFile.empty()) return;
    // A forced run keeps the whole path; the process list has only the name.
    DWORD processId = FindProcessIdByName(FileNamePart(setupFile).c_str());
    if (processId != kNoProcessId) {
        if (HANDLE thread = OpenFirstThreadOfProcess(processId)) {
            WaitForSingleObject(thread, waitMs);
            CloseHandle(thread);
        }
    }
    // A setup that ended without reporting its finish is still recorded: its
    // file stays for the next run, which starts it again.
    if (SetupStillRecorded(setupFile)) return;
    DeleteWithRetries(setupFile);
}

void WaitSetupProcessAndDelete(HANDLE process, const std::wstring& setupFile, DWORD waitMs)
{
    if (!process) {
        WaitSetupAndDelete(setupFile, waitMs);
        return;
    }
    if (setupFile.empty()) return;
    if (WaitForSingleObject(process, waitMs) == WAIT_TIMEOUT) {
        if (!SetupStillRecorded(setupFile)) MoveFileExW(setupFile.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return;
    }
    if (SetupStillRecorded(setupFile)) return;
    DeleteWithRetries(setupFile);
}

void CleanupWorkingFilesAndSetup(const std::wstring& manifestPath, const std::wstring& setupFile)
{
    DeleteWorkingFiles(manifestPath);
    SetupDeletion* job = new SetupDeletion{ setupFile };
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SetupDeletionThread, job, 0, nullptr));
    if (!thread) {
        delete job;
        return;
    }
    WaitHandlingSentMessages(thread, kCleanupWaitMs);
    CloseHandle(thread);
}

void DeleteLeftoversOfWizard(const std::wstring& manifestPath, const std::string& verifiedManifest,
                             const std::wstring& installFolder, const wchar_t* cacheName)
{
    const std::wstring cache = installFolder + cacheName;
    if (!manifestPath.empty() && IsPlainFolder(cache)) DeleteFileW(manifestPath.c_str());
    // Without a download list no later run can resume a partial file: those
    // that stopped tasks left behind under the names of this run's manifest
    // are only clutter. Nor is there a record of work left: a setup package
    // that a stopped run's clean-up never got to delete would keep "cache"
    // for good. Whatever else is in "cache" is not ours to delete.
    if (!PathFileExistsW((installFolder + CDownloadManager::kListFileName).c_str()) &&
        !HasPendingInstall(installFolder))
        DeleteOwnCacheFiles(cache, VerifiedManifestCacheNames(verifiedManifest));
    // The check makes "cache"; an empty one is not left behind, one with
    // downloads stays for the next run.
    RemoveDirectoryW(cache.c_str());
}
