// The work the wizard sets going for the run's flow: the manifest request,
// the downloads, the install thread and the clean-up and hand-over threads
// at its end. All of it starts on the wizard's thread.
#include "UpdateDlg.h"
#include "ProgramContract.h"

#include "AppDirectory.h"
#include "MainProgramHandOver.h"
#include "ManifestRules.h"
#include "OwnCacheFiles.h"
#include "ProcessRoutines.h"
#include "SectionLock.h"
#include "ThreadWaits.h"
#include "UpdateCleanup.h"
#include "UpdateFailureLog.h"
#include "UpdateInstaller.h"
#include "UpdaterInstanceMutex.h"

#include <process.h>
#include <shellapi.h>

#include <new>

namespace {

// A setup that reported its finish may keep its last page open as long as the
// user reads it; its package can go only once it has ended.
const DWORD kSetupEndWaitMs = 30 * 60 * 1000;

} // namespace

// The manifest goes into "cache", never beside the deliverables. A "cache"
// that is a link would take the download, and the removal of an earlier copy
// under its name, into another folder: that is a failed check.
void CUpdateDlg::StartCheck()
{
    m_manifestDeadline.Arm(m_hWnd);
    std::wstring cache = WithTrailingSlash(m_installFolder) + CacheFolderName();
    CreateDirectoryW(cache.c_str(), nullptr);
    if (!IsPlainFolder(cache)) {
        LogManifestRefusal(L"cache folder that is a link", cache);
        CUpdateFailureLog::Record(m_manifestUrl, L"refused before the check: the cache folder is a link");
        PostMessageW(m_hWnd, WM_MANIFEST_FAILED, 0, 0);
        return;
    }
    m_downloads.StartInfoDownload(m_manifestUrl, cache);
}

void CUpdateDlg::StopCheck()
{
    m_manifestDeadline.Disarm();
    std::shared_ptr<CHttpDownload> info = m_downloads.GetInfoDownload();
    if (info) {
        info->Stop();
        m_downloads.ReleaseInfoDownload();
    }
}

void CUpdateDlg::StopCheckAndClose()
{
    // The stopping thread gets what it needs now, on this thread: the window
    // may be closed (and the dialog deleted) before the stop ends.
    ManifestStop* job = new (std::nothrow) ManifestStop{ m_hWnd, m_downloads.GetInfoDownload() };
    HANDLE thread =
        job ? reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StopManifestAndClose, job, 0, nullptr)) : nullptr;
    if (!thread) {
        delete job;
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    CloseThreadHandle(thread);
}

bool CUpdateDlg::DownloadsQueued()
{
    m_downloads.Lock();
    bool queued = !m_downloads.Tasks().empty();
    m_downloads.Unlock();
    return queued;
}

int CUpdateDlg::SetupDownloadPercent()
{
    std::string url;
    {
        SectionLock hold(m_dataLock);
        url = m_setupUrl;
    }
    return m_downloads.GetDownloadPercent(url);
}

void CUpdateDlg::StartDownloads()
{
    std::string first;
    m_downloads.Lock();
    if (!m_downloads.Tasks().empty()) first = m_downloads.Tasks().begin()->first;
    m_downloads.Unlock();
    if (!first.empty()) m_downloads.StartDownload(first);
}

void CUpdateDlg::StopDownloadsAndSave()
{
    m_downloads.StopAllDownloads();
    m_downloads.SaveDownloadList();
}

// A download given up (refused or failed, no retry) leaves nothing a later
// run could go on with: without the list, the wizard's close removes what
// this update put in "cache". The list goes only then, once no download can
// save it again.
void CUpdateDlg::GiveUpDownloads()
{
    m_downloadsGivenUp = true;
    m_downloads.StopAllDownloads();
}

void CUpdateDlg::StartInstall()
{
    if (m_installThread && WaitForSingleObject(m_installThread, 0) == WAIT_TIMEOUT)
        return; // one installation at a time
    CloseThreadHandle(m_installThread);
    m_installThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, InstallThread, this, 0, nullptr));
}

void CUpdateDlg::WaitInstallAndCleanUp()
{
    if (m_installDoneEvent && ReadFlag(m_installRunning) == 1) WaitHandlingSentMessages(m_installDoneEvent);
    CleanupUpdateFiles();
}

void CUpdateDlg::CleanupUpdateFiles()
{
    Show(false, true);
    CleanupWorkingFilesAndSetup(GetManifestPath(), GetSetupFileName());
}

void CUpdateDlg::StartMainProgram()
{
    MarkUpdaterRunFinishing();
    ShellExecuteW(nullptr, L"open", ProgramContract::kMainProgram, nullptr, nullptr, SW_SHOWNORMAL);
}

// The setup ran: it is not started again from the record, and its package
// goes. The next check offers the update anew.
void CUpdateDlg::ForgetUnfinishedSetup()
{
    SetupEndedUnfinished(m_installFolder, GetSetupFileName());
}

void CUpdateDlg::GiveMainProgramBack()
{
    MarkUpdaterRunFinishing();
    EnsureMainProgramRunning(m_installFolder);
    InterlockedExchange(&m_updateStarted, 0);
    CleanupWorkingFilesAndSetup(GetManifestPath(), GetSetupFileName());
}

void CUpdateDlg::StartHandOver()
{
    CloseThreadHandle(m_finishThread);
    m_finishThread = CreateThread(nullptr, 0, HandOverToMainProgram, this, 0, nullptr);
    if (!m_finishThread) CloseWizard();
}

// The setup starts the newer program once its report is answered. The
// wizard stays at its full bar, its close button still disabled, until the
// newer program shows its window: the screen is never empty between the two,
// and the wizard then leaves it by itself.
void CUpdateDlg::StartFinishCleanup()
{
    MarkUpdaterRunFinishing();
    if (m_finishThread && WaitForSingleObject(m_finishThread, 0) == WAIT_TIMEOUT)
        return; // a repeated final value: the clean-up already runs
    CloseThreadHandle(m_finishThread);
    if (m_finishedSetup) CloseHandle(m_finishedSetup);
    m_finishedSetup = m_setupWatch.CopyProcessHandle();
    m_finishThread = CreateThread(nullptr, 0, InstallFinishedCleanup, this, 0, nullptr);
}

// ---- threads ----------------------------------------------------------------

unsigned __stdcall CUpdateDlg::InstallThread(void* self)
{
    CUpdateDlg* dialog = static_cast<CUpdateDlg*>(self);
    InterlockedExchange(&dialog->m_installRunning, 1);
    CUpdateInstaller installer(*dialog);
    installer.InstallUpdate();
    SetEvent(dialog->m_installDoneEvent);
    InterlockedExchange(&dialog->m_installRunning, 0);
    return 0;
}

// Touches no dialog: a wizard closed meanwhile has lost its property, and a
// window without it is left alone.
unsigned __stdcall CUpdateDlg::StopManifestAndClose(void* parameter)
{
    ManifestStop* job = static_cast<ManifestStop*>(parameter);
    if (job->download) job->download->Stop();
    if (IsWindow(job->window) && GetPropW(job->window, kUpdaterWindowProperty))
        PostMessageW(job->window, WM_CLOSE, 0, 0);
    delete job;
    return 0;
}

// The newer program's window takes the wizard's place on the screen as soon
// as it shows, while the setup may still be ending (its last writes, its own
// clean-up): the wizard then waits hidden for it, to remove its package.
DWORD WINAPI CUpdateDlg::InstallFinishedCleanup(void* self)
{
    CUpdateDlg* dialog = static_cast<CUpdateDlg*>(self);
    DeleteWorkingFiles(dialog->GetManifestPath());
    SetupReportedFinished(dialog->GetInstallFolder());
    MainProgramHandOver::Wait(dialog->GetInstallFolder(), dialog->m_hWnd, dialog->m_finishedSetup, kSetupEndWaitMs);
    ShowWindowAsync(dialog->m_hWnd, SW_HIDE);
    WaitSetupProcessAndDelete(dialog->m_finishedSetup, dialog->GetSetupFileName(), kSetupEndWaitMs);
    PostMessageW(dialog->m_hWnd, WM_UPDATE_CLEANED_UP, 0, 0);
    return 0;
}

DWORD WINAPI CUpdateDlg::HandOverToMainProgram(void* self)
{
    CUpdateDlg* dialog = static_cast<CUpdateDlg*>(self);
    MainProgramHandOver::Wait(dialog->GetInstallFolder(), dialog->m_hWnd);
    PostMessageW(dialog->m_hWnd, WM_UPDATE_CLEANED_UP, 0, 0);
    return 0;
}
