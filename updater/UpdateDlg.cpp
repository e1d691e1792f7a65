/*
 * Runs the updater's wizard window. It copies the skin zip out of a resource, builds the pages,
 * binds their controls by name and starts m_flow, which it constructs with this dialog for both of
 * its references. Worker threads and the download manager report back through window messages, and
 * HandleWorkerMessage turns them into calls on m_flow or the download manager; work that other
 * threads need done on the dialog thread goes through RunTaskOnDialog. Strings shared with workers
 * are read and written under m_dataLock. On close the wizard waits for its threads, gives the main
 * program back and removes its leftovers, and the object then deletes itself with its window.
 */
#include "UpdateDlg.h"
#include "ProgramContract.h"

#include "AppDirectory.h"
#include "ProcessRoutines.h"
#include "SectionLock.h"
#include "ThreadWaits.h"
#include "UpdateCleanup.h"
#include "UpdateFailureLog.h"
#include "UpdateInstaller.h"
#include "UpdateServer.h"
#include "UpdaterInstanceMutex.h"
#include "UpdaterTestSeams.h"
#include "WindowFrame.h"

#include "SkinBuilderUI.h"

#include <process.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cwchar>
#include <new>

using namespace UpdUI;

namespace {

const int kSkinResourceId = 110;
// Identify the resource that holds the skin zip LoadSkinZip copies.
const wchar_t kSkinResourceType[] = L"UPX3";
// Each network step of the manifest check (the request with its answer's
// headers, then the body) must end within this time.
const UINT_PTR kManifestDeadlineTimer = 0x5301;
// 15000 ms gives each step 15 seconds; OnManifestProbed arms the deadline again for the body
// transfer.
const UINT kManifestStepMs = 15000;
// The checking page's bar moves while the check runs, so it never looks stuck.
const UINT_PTR kCheckingActivityTimer = 0x5302;
// Every 40 ms the checking bar advances 2 units and wraps to its minimum once past its maximum.
// With a range of 0 to 100, for example, it reaches 100 on tick 50 and wraps on tick 51, about 2
// seconds per sweep.
const UINT kCheckingActivityMs = 40;
const int kCheckingActivityStep = 2;
// The wParam of the wizard's own closes (CloseWizard); any other WM_CLOSE
// comes from outside, as the user's.
const WPARAM kOwnClose = 1;
const wchar_t* const kClientClasses[] = { L"ButtonUI", L"OptionUI", L"TextUI", L"RichEditUI", L"ScrollBarUI", nullptr };

// The cast is static, so the type asked for must match the control the skin defines under that
// name; a missing name gives null.
template <typename T> T* Find(CWindowManagerUI& manager, const wchar_t* name)
{
    return static_cast<T*>(manager.FindControl(name));
}

// Owns the heap-held shared_ptr it receives, which keeps the download alive while Stop runs.
// Deleting it drops this thread's reference.
unsigned __stdcall StopAbandonedRequest(void* held)
{
    std::shared_ptr<CHttpDownload>* info = static_cast<std::shared_ptr<CHttpDownload>*>(held);
    if (*info) (*info)->Stop();
    delete info;
    return 0;
}

// The saved manifest under the updater's own name in "cache"; a redirect may
// have named the transfer after another file.
std::wstring KeepManifestUnderFixedName(const std::wstring& cache, const std::wstring& savedName)
{
    std::wstring fixed = cache + ProgramContract::kManifestFile;
    // An empty name or the fixed name needs no move; any other name, such as one taken from a
    // redirect, is renamed to the fixed one, replacing an older copy.
    if (savedName.empty() || _wcsicmp(savedName.c_str(), ProgramContract::kManifestFile) == 0) return fixed;
    MoveFileExW((cache + savedName).c_str(), fixed.c_str(), MOVEFILE_REPLACE_EXISTING);
    return fixed;
}

} // namespace

// The manifest URL is built once per dialog, from the current server and the tick count at
// construction.
CUpdateDlg::CUpdateDlg() : m_flow(*this, *this), m_manifestDeadline(kManifestDeadlineTimer, kManifestStepMs)
{
    // The lock must exist before OnCreate starts the flow, whose workers use the locked accessors.
    InitializeCriticalSection(&m_dataLock);
    m_downloads.SetStepDeadline(DownloadStepDeadlineMs());
    m_manifestUrl = BuildManifestUrl(CurrentUpdateServer(), GetTickCount());
}

CUpdateDlg::~CUpdateDlg()
{
    // Runs from OnFinalMessage after the window is gone; OnClose has already waited for the worker
    // threads whose handles are closed here.
    m_downloads.ClearAllDownloads();
    if (m_installDoneEvent) CloseHandle(m_installDoneEvent);
    CloseThreadHandle(m_installThread);
    CloseThreadHandle(m_parseThread);
    CloseThreadHandle(m_finishThread);
    if (m_finishedSetup) CloseHandle(m_finishedSetup);
    // The skin stays registered with the UI library until the run ends.
    DeleteCriticalSection(&m_dataLock);
}

void CUpdateDlg::Configure(const UpdaterCommandLine& commandLine, const std::wstring& installFolder)
{
    m_updateMode = commandLine.mode;
    m_installFromDownload = commandLine.installFromDownload;
    m_flow.Configure(commandLine.installFromDownload, commandLine.quietWhenNewest);
    m_installFolder = installFolder;
    CUpdateFailureLog::SetProgramFolder(installFolder);
}

WORD CUpdateDlg::GetUpdateMode()
{
    // m_updateMode may be written from another thread, so it is set with an interlocked exchange
    // and read through ReadFlag.
    return static_cast<WORD>(ReadFlag(m_updateMode));
}

void CUpdateDlg::SetUpdateMode(WORD mode)
{
    InterlockedExchange(&m_updateMode, mode);
}

std::wstring CUpdateDlg::GetInstallFolder()
{
    // Not under m_dataLock: in the code here it is set only in Configure.
    return m_installFolder;
}

std::wstring CUpdateDlg::GetManifestPath()
{
    SectionLock hold(m_dataLock);
    // A copy is returned, so no caller keeps a reference into the shared string after the lock is
    // released.
    return m_manifestPath;
}

std::string CUpdateDlg::GetVerifiedManifest()
{
    SectionLock hold(m_dataLock);
    return m_verifiedManifest;
}

void CUpdateDlg::KeepVerifiedManifest(const std::string& bytes)
{
    SectionLock hold(m_dataLock);
    m_verifiedManifest = bytes;
}

std::string CUpdateDlg::GetManifestUrl()
{
    return m_manifestUrl;
}

CDownloadManager& CUpdateDlg::GetDownloadManager()
{
    return m_downloads;
}

HWND CUpdateDlg::GetWindow()
{
    return m_hWnd;
}

void CUpdateDlg::SetFoundVersionText(const std::wstring& text)
{
    SectionLock hold(m_dataLock);
    m_foundVersionText = text;
}

void CUpdateDlg::SetNewFeatures(const std::wstring& text)
{
    SectionLock hold(m_dataLock);
    m_newFeatures = text;
}

void CUpdateDlg::SetSetupFileName(const std::wstring& name)
{
    SectionLock hold(m_dataLock);
    m_setupFileName = name;
}

std::wstring CUpdateDlg::GetSetupFileName()
{
    SectionLock hold(m_dataLock);
    return m_setupFileName;
}

void CUpdateDlg::SetSetupUrl(const std::string& url)
{
    SectionLock hold(m_dataLock);
    m_setupUrl = url;
}

void CUpdateDlg::StartProgressTimerThread(HANDLE timer)
{
    // The reporter posts WM_UPDATE_PROGRESS to this window with the setup's download percentage;
    // m_installDoneEvent, which OnClose sets, is handed to it along with the timer.
    m_progressReporter.Start(timer, m_installDoneEvent, m_hWnd, WM_UPDATE_PROGRESS,
                             [this]() { return SetupDownloadPercent(); });
}

LPCWSTR CUpdateDlg::GetWindowClassName() const
{
    return L"UpdateDlg";
}

UINT CUpdateDlg::GetClassStyle() const
{
    return CS_DBLCLKS;
}

void CUpdateDlg::OnFinalMessage(HWND hWnd)
{
    delete this;
}

// ---- creation -------------------------------------------------------------

bool CUpdateDlg::LoadSkinZip()
{
    // A skin already held by this object, or already cached by the UI library, is not loaded
    // again.
    if (m_skinZip || CWindowManagerUI::IsSkinZipCached()) return true;
    HINSTANCE instance = CWindowManagerUI::GetResourceInstance();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(kSkinResourceId), kSkinResourceType);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    DWORD size = resource ? SizeofResource(instance, resource) : 0;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // A missing, unloadable or empty resource fails, and OnCreate then leaves the window without
    // pages.
    if (!bytes || size == 0) return false;
    // The resource bytes are copied into a heap buffer kept in m_skinZip and handed to the UI
    // library by pointer.
    m_skinZip = new BYTE[size];
    memcpy(m_skinZip, bytes, size);
    CWindowManagerUI::SetSkinZipMemory(m_skinZip, size);
    return true;
}

LRESULT CUpdateDlg::OnCreate()
{
    m_downloads.SetOwner(m_hWnd);
    // What an earlier run left: its unfinished tasks resume, its finished
    // downloads are reused, and the manifest check removes stale ones.
    m_downloads.LoadDownloadList();
    // Stores this object on the window under kUpdaterWindowProperty; OnClose removes it.
    SetPropW(m_hWnd, kUpdaterWindowProperty, this);
    DropNativeCaption(m_hWnd);
    m_manager.Init(m_hWnd);
    // Without the skin nothing is built or bound, and m_flow is never started.
    if (!LoadSkinZip()) return 0;
    CSkinBuilderUI builder;
    CControlUI* root = builder.Build(L"update.xml", nullptr, nullptr, &m_manager);
    if (!root) {
        SayProgramIsDamaged();
        // CloseWizard is the wizard's own close, so the install check in WM_CLOSE does not hold it
        // back.
        CloseWizard();
        return 0;
    }
    m_manager.AttachRoot(root);
    m_manager.AddNotifier(this);
    BindWizardControls();
    return 0;
}

void CUpdateDlg::BindWizardControls()
{
    m_closeBtn = Find<CButtonUI>(m_manager, L"Wizard_CloseBtn");
    m_minBtn = Find<CButtonUI>(m_manager, L"Wizard_MinBtn");
    m_browserDown = Find<CTextUI>(m_manager, L"BrowserDown");
    m_wizardTab = Find<CTabLayoutUI>(m_manager, L"wizardTab");
    m_connectCancel = Find<CButtonUI>(m_manager, L"ConnectCancel");
    m_connectingInfo = Find<CTextUI>(m_manager, L"ConnectingInfo");
    m_findVersion = Find<CTextUI>(m_manager, L"FindVersion");
    m_newFeaturesEdit = Find<CRichEditUI>(m_manager, L"NewFeatures");
    m_updateBtn = Find<CButtonUI>(m_manager, L"Update");
    m_nextTimeBtn = Find<CButtonUI>(m_manager, L"UpdateNextTime");
    m_percent = Find<CTextUI>(m_manager, L"Percent");
    m_progress = Find<CProgressUI>(m_manager, L"Progreass");
    m_installPercent = Find<CTextUI>(m_manager, L"InstallPercent");
    m_installProgress = Find<CProgressUI>(m_manager, L"InstallProgreass");
    m_downloadCancel = Find<CButtonUI>(m_manager, L"DownloadCancel");
    m_successBtn = Find<CButtonUI>(m_manager, L"UpdateSuccess");
    m_newestBtn = Find<CButtonUI>(m_manager, L"AlreadyNewest");
    m_checkingProgress = Find<CProgressUI>(m_manager, L"CheckingProgress");
    // A manual-reset event, created unsignalled: once OnClose sets it, it stays set for every
    // waiter.
    m_installDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The flow starts only after the controls are bound and the event exists.
    m_flow.Start();
}

// ---- messages -------------------------------------------------------------

LRESULT CUpdateDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Worker reports come first and always return 0; frame messages come next, then the UI
    // manager, then default handling.
    if (HandleWorkerMessage(uMsg, wParam, lParam)) return 0;
    if (HandleFrameMessage(uMsg, wParam, lParam, result)) return result;
    if (m_manager.HandleWindowMessage(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

bool CUpdateDlg::HandleFrameMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (uMsg) {
    case WM_CREATE: result = OnCreate(); return true;
    case WM_DESTROY: PostQuitMessage(0); return false;
    case WM_SIZE: ApplyRoundCorners(m_hWnd, m_manager); return false;
    case WM_CLOSE:
        // A close from outside (any wParam other than kOwnClose) is swallowed while an install, a
        // watched setup or the finish thread is running. The wizard's own close always goes ahead.
        if (wParam != kOwnClose && InstallHoldsWizard()) return true;
        OnClose();
        // Returning false after OnClose lets the close continue through the manager and default
        // handling.
        return false;
    case WM_TIMER:
        // Other timers belong to the UI manager and are passed on to it.
        if (wParam != kManifestDeadlineTimer && wParam != kCheckingActivityTimer) return false;
        OnTimer(wParam);
        return true;
    case WM_GETMINMAXINFO: MaximizeToWorkArea(m_hWnd, lParam); return false;
    case WM_COPYDATA: {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The sender's size is checked: a short block must not be read past.
        if (data && data->lpData && data->cbData >= sizeof(DWORD)) {
            DWORD value = *static_cast<const DWORD*>(data->lpData);
            // Values above kInstallProgressDone are dropped, so the bar never shows more than the
            // done value.
            if (value <= kInstallProgressDone) OnInstallProgress(value);
        }
        return true;
    }
    case WM_NCCALCSIZE:
    case WM_NCPAINT: return true;
    case WM_NCHITTEST: result = OnNcHitTest(lParam); return true;
    case WM_NCACTIVATE:
        if (IsMinimized()) return false;
        result = wParam == 0;
        return true;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) OnUserClose();
        if (wParam == VK_RETURN) ClickPageButton();
        return true;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing with SC_CLOSE, so a system-menu close
        // goes through OnUserClose.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            OnUserClose();
            return true;
        }
        result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        return true;
    // wParam points at a DialogTask owned by the sender; because RunTaskOnDialog uses
    // SendMessageW, the sender stays blocked and the task stays alive until Run returns here.
    case WM_UPDATE_RUN_ON_DIALOG: reinterpret_cast<DialogTask*>(wParam)->Run(); return true;
    default: return false;
    }
}

bool CUpdateDlg::HandleWorkerMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_DOWNLOAD_PROBED: OnStartDownloadRequest(wParam, lParam); return true;
    case WM_DOWNLOAD_FAILED: OnFileDownloadFailed(reinterpret_cast<CDownloadPublic*>(wParam)); return true;
    case WM_DOWNLOAD_COMPLETED: OnFileDownloaded(reinterpret_cast<CompletedDownloadRecord*>(wParam)); return true;
    case WM_MANIFEST_PROBED:
        // A report whose lParam is 1 is consumed without a call.
        if (lParam != 1) OnManifestProbed(reinterpret_cast<CDownloadPublic*>(wParam));
        return true;
    case WM_MANIFEST_DOWNLOADED:
        if (lParam != 1) OnManifestDownloaded(reinterpret_cast<CDownloadPublic*>(wParam));
        return true;
    case WM_UPDATE_IDLE: return true;
    case WM_UPDATE_NEW_VERSION: m_flow.NewVersionFound(); return true;
    case WM_UPDATE_ALREADY_NEWEST: m_flow.AlreadyNewest(); return true;
    case WM_MANIFEST_FAILED: m_flow.CheckFailed(); return true;
    case WM_UPDATE_PROGRESS: OnDownloadProgress(wParam); return true;
    case WM_UPDATE_CLEANED_UP: CloseWizard(); return true;
    case WM_UPDATE_SETUP_ENDED: OnSetupEnded(); return true;
    default: return false;
    }
}

LRESULT CUpdateDlg::OnNcHitTest(LPARAM lParam)
{
    return CaptionHitTest(m_hWnd, m_manager, lParam, kClientClasses);
}

void CUpdateDlg::RunTaskOnDialog(DialogTask& task)
{
    // Runs inline when there is no window or the caller is already on the window's thread.
    // Otherwise SendMessageW blocks the caller until the dialog thread has run the task.
    if (!IsWindow(m_hWnd) || GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId())
        task.Run();
    else
        SendMessageW(m_hWnd, WM_UPDATE_RUN_ON_DIALOG, reinterpret_cast<WPARAM>(&task), 0);
}

void CUpdateDlg::OnClose()
{
    // Both timers are stopped first, so no deadline or activity tick is handled during the waits
    // below.
    m_manifestDeadline.Disarm();
    KillTimer(m_hWnd, kCheckingActivityTimer);
    // Read before Stop; it decides below whether the main program is started again.
    const bool setupRunning = m_setupWatch.IsRunning();
    m_setupWatch.Stop();
    // Every way out gives the user the main program back: restored, or, when
    // the installation closed it, running again unless a setup still at work
    // will start it.
    if (m_mainMinimized && ReadFlag(m_mainClosed) == 0) RestoreMainProgram();
    if (m_installDoneEvent) SetEvent(m_installDoneEvent);
    RemovePropW(m_hWnd, kUpdaterWindowProperty);
    for (HANDLE progressThread : m_progressReporter.TakeThreads()) {
        WaitHandlingSentMessages(progressThread);
        CloseHandle(progressThread);
    }
    // The dialog is deleted with its window: no worker may still use it.
    for (HANDLE worker : { m_installThread, m_parseThread, m_finishThread }) {
        if (worker) WaitHandlingSentMessages(worker);
    }
    // m_mainClosed at 1 means the installation closed the main program. It is started again here
    // unless a setup was still running when the close began.
    if (ReadFlag(m_mainClosed) == 1 && !setupRunning) {
        MarkUpdaterRunFinishing();
        EnsureMainProgramRunning(m_installFolder);
    }
    // The downloads are released and cleared before DeleteLeftoversOfWizard deletes files in
    // cache.
    m_downloads.ReleaseInfoDownload();
    m_downloads.ClearAllDownloads();
    // Once the list is deleted, DeleteLeftoversOfWizard finds no list and may remove this run's
    // files from cache.
    if (m_downloadsGivenUp) CDownloadManager::DeleteListFile();
    DeleteLeftoversOfWizard(GetManifestPath(), GetVerifiedManifest(), WithTrailingSlash(m_installFolder),
                            CacheFolderName().c_str());
    m_flow.Closed();
}

// ---- worker reports ---------------------------------------------------------

// The probe has learnt the length, the validator and the resume record's
// name: the list names them from now on, so a run killed during the
// transfer leaves what the next one continues from.
void CUpdateDlg::OnStartDownloadRequest(WPARAM wParam, LPARAM lParam)
{
    // Only a StartDownload result of 0 saves the list. The posted URL is freed in every case,
    // including lParam 1 or a failed start.
    if (lParam != 1 && wParam && m_downloads.StartDownload(reinterpret_cast<const char*>(wParam)) == 0)
        m_downloads.SaveDownloadList();
    FreePostedUrl(wParam);
}

void CUpdateDlg::OnFileDownloadFailed(CDownloadPublic* download)
{
    std::string url;
    // In forced mode no URL is looked up, so the flow is told a retry is not possible.
    if (download && GetUpdateMode() != UpdateModeForced) {
        m_downloads.Lock();
        // Only a download the manager still owns may be looked at.
        auto task = m_downloads.Tasks().find(download->queuedUrl.empty() ? download->url : download->queuedUrl);
        if (task != m_downloads.Tasks().end() && task->second.downloader == download) url = task->first;
        m_downloads.Unlock();
    }
    // The retry lambda captures url by reference, so it can be used only while this call is
    // running.
    m_flow.DownloadFailed(!url.empty(), [this, download, &url]() { RetryDownload(download, url); });
}

void CUpdateDlg::RetryDownload(CDownloadPublic* download, const std::string& url)
{
    DownloadRequest request;
    request.downloadPath = download->folder;
    request.copyPath = download->copyPath;
    request.version = download->version;
    request.url = url;
    request.fileName = download->fileName;
    // The old task is removed before a new one is added under the same URL and started at once.
    m_downloads.RemoveDownload(url);
    m_downloads.AddFileDownload(request);
    m_downloads.StartDownload(url);
}

void CUpdateDlg::OnFileDownloaded(CompletedDownloadRecord* record)
{
    if (!record) return;
    // Every record lowers the pending count, whether or not its task is still known.
    m_downloads.DecrementPending();
    bool known = false;
    bool last = false;
    m_downloads.Lock();
    auto task = m_downloads.Tasks().find(record->url);
    // A record whose task was removed meanwhile holds a downloader that is gone.
    known = task != m_downloads.Tasks().end() && task->second.downloader == record->download;
    if (known) {
        // Cleared under the lock, so the task no longer points at the downloader that is deleted
        // below.
        task->second.downloader = nullptr;
        last = m_downloads.MoveToFinished(*record);
    }
    m_downloads.Unlock();
    if (known) {
        // The list is saved with the file now finished before the downloader is stopped, closed
        // and deleted.
        m_downloads.SaveDownloadList();
        record->download->Stop();
        record->download->CloseSession();
        delete record->download;
    }
    delete record;
    if (!known) return;
    // MoveToFinished reported whether this was the last task: the flow is told when all downloads
    // are done, and otherwise queued downloads start.
    if (last) {
        m_flow.DownloadsDone();
    } else {
        TestKillPoint("download");
        m_downloads.StartQueuedDownloads();
    }
}

void CUpdateDlg::OnManifestProbed(CDownloadPublic* download)
{
    std::shared_ptr<CHttpDownload> info = m_downloads.GetInfoDownload();
    // Only the manager's current info download counts. The deadline is armed again before the body
    // transfer starts.
    if (download && info.get() == download) {
        m_manifestDeadline.Arm(m_hWnd);
        info->StartTransfer();
    }
}

void CUpdateDlg::OnManifestDownloaded(CDownloadPublic* download)
{
    std::shared_ptr<CHttpDownload> info = m_downloads.GetInfoDownload();
    // A late report of a request given up at its deadline is no answer.
    if (m_flow.State() != UpdateFlowState::Checking || (download && info.get() != download)) return;
    m_manifestDeadline.Disarm();
    if (download) {
        // The manifest is kept in the cache folder, and its fixed path becomes m_manifestPath
        // under the lock.
        std::wstring cache = WithTrailingSlash(m_installFolder) + CacheFolderName();
        std::wstring fixed = KeepManifestUnderFixedName(cache, info->fileName);
        {
            SectionLock hold(m_dataLock);
            m_manifestPath = fixed;
        }
        info->Stop();
        m_downloads.ReleaseInfoDownload();
    }
    TestKillPoint("manifest");
    CloseThreadHandle(m_parseThread);
    // The previous parse thread's handle is closed before a new parse starts with this dialog as
    // its IUpdateCheckHost. A null download still starts a parse, with the manifest path
    // unchanged.
    m_parseThread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, ParseUpdateManifest, static_cast<IUpdateCheckHost*>(this), 0, nullptr));
}

void CUpdateDlg::ShowFoundVersion()
{
    std::wstring text;
    {
        // The text is copied under the lock and the control is updated outside it, so a worker
        // setting the text never waits on UI work.
        SectionLock hold(m_dataLock);
        text = m_foundVersionText;
    }
    if (m_findVersion && !text.empty()) m_findVersion->SetText(text.c_str());
}

void CUpdateDlg::ShowNewFeatures()
{
    std::wstring features;
    {
        SectionLock hold(m_dataLock);
        features = m_newFeatures;
    }
    // AppendText adds to whatever the edit already holds.
    if (m_newFeaturesEdit) m_newFeaturesEdit->AppendText(features.c_str(), false);
}

void CUpdateDlg::ShowCheckingActivity(bool moving)
{
    // Stopping always kills the timer; starting it needs the checking bar to exist.
    if (!moving)
        KillTimer(m_hWnd, kCheckingActivityTimer);
    else if (m_checkingProgress)
        SetTimer(m_hWnd, kCheckingActivityTimer, kCheckingActivityMs, nullptr);
}

void CUpdateDlg::ShowTopmost()
{
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CUpdateDlg::OnDownloadProgress(WPARAM percent)
{
    // Once every download is done the setup's task has moved to the finished
    // list, whose percentage is no longer asked: it is whole.
    if (m_flow.DownloadsFinished()) percent = 100;
    ShowDownloadPercent(static_cast<int>(percent));
}

void CUpdateDlg::ShowDownloadPercent(int percent)
{
    wchar_t text[32];
    // 42, for example, gives {f 0}42%{/f}; %% writes a literal percent sign.
    swprintf_s(text, 32, L"{f 0}%d%%{/f}", percent);
    if (m_percent && wcscmp(m_percent->GetText().GetData(), text) != 0) {
        m_percent->SetText(text);
        // The field is as wide as its text was when the row was laid out: a
        // wider number would wrap its "%" onto a clipped second line. The
        // progress timer shows the same number many times; only a new one is
        // laid out again.
        m_percent->NeedParentUpdate();
    }
    if (m_progress) m_progress->SetValue(percent);
}

void CUpdateDlg::OnTimer(WPARAM timerId)
{
    // The deadline timer is checked first; any other id reaching here must be the activity timer.
    if (m_manifestDeadline.Expired(timerId))
        OnManifestDeadline();
    else if (timerId == kCheckingActivityTimer)
        StepCheckingActivity();
}

void CUpdateDlg::StepCheckingActivity()
{
    if (!m_checkingProgress) return;
    int next = m_checkingProgress->GetValue() + kCheckingActivityStep;
    // With a range of 0 to 100, for example, 100 steps to 102, which is past the maximum, so the
    // bar goes back to 0.
    m_checkingProgress->SetValue(next > m_checkingProgress->GetMaxValue() ? m_checkingProgress->GetMinValue() : next);
}

// The server took too long for one step: the request is given up and the
// check ends as a failed one. The stop runs on a thread of its own, so a
// transfer that is slow to wind down cannot hold the window.
void CUpdateDlg::OnManifestDeadline()
{
    // The shared_ptr copy goes to the heap, so the stopper thread still holds the download after
    // the manager releases it; the thread deletes the copy.
    std::shared_ptr<CHttpDownload>* abandoned = new std::shared_ptr<CHttpDownload>(m_downloads.GetInfoDownload());
    m_downloads.ReleaseInfoDownload();
    HANDLE stopper = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StopAbandonedRequest, abandoned, 0, nullptr));
    if (stopper)
        CloseHandle(stopper);
    else
        delete abandoned; // no thread: the transfer is left to end with the process
    // Only a check still running records the failure, but CheckFailed is called either way.
    if (m_flow.State() == UpdateFlowState::Checking)
        CUpdateFailureLog::Record(GetManifestUrl(), "the manifest did not arrive within the check's time");
    m_flow.CheckFailed();
}

// The setup ended: the flow learns whether it said why itself.
void CUpdateDlg::OnSetupEnded()
{
    // The exit code is read before Stop.
    const bool explained = m_setupWatch.ExitCode() == kSetupShowedItsFailure;
    m_setupWatch.Stop();
    m_flow.SetupEnded(explained);
}

bool CUpdateDlg::InstallHoldsWizard()
{
    // A zero-ms wait that times out means the finish thread is still running.
    return ReadFlag(m_installRunning) == 1 || m_setupWatch.IsRunning() ||
        (m_finishThread && WaitForSingleObject(m_finishThread, 0) == WAIT_TIMEOUT);
}

void CUpdateDlg::WatchSetup(HANDLE process)
{
    m_setupWatch.Start(process, m_hWnd, WM_UPDATE_SETUP_ENDED);
}

void CUpdateDlg::OnInstallProgress(DWORD value)
{
    if (value == 0) return;
    wchar_t text[12];
    // value/300 gives the shown percent: 15000, for example, shows "50%", while the bar takes the
    // raw value.
    swprintf_s(text, 12, L"%d%%", static_cast<int>(value / 300));
    if (m_installProgress) {
        m_installProgress->SetText(text);
        m_installProgress->SetValue(static_cast<int>(value));
    }
    // Only the done value tells the flow that the setup reported completion.
    if (value == kInstallProgressDone) m_flow.SetupReportedDone();
}

// ---- dialog-thread helpers ----------------------------------------------------

void CUpdateDlg::SetCloseEnabled(bool enabled)
{
    if (m_closeBtn) m_closeBtn->SetEnabled(enabled);
}

void CUpdateDlg::SelectPage(int page)
{
    if (m_wizardTab) m_wizardTab->SelectItem(page);
}

void CUpdateDlg::ShowAsAppWindow()
{
    // Makes the wizard an app window on the installing page before showing it.
    SetExStyleAlone(WS_EX_APPWINDOW);
    SelectPage(WizardPageInstalling);
    Show(true, true);
}

void CUpdateDlg::SetExStyleAlone(DWORD exStyle)
{
    // Every other extended style bit is cleared, not just WS_EX_APPWINDOW added.
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
}

void CUpdateDlg::ShowStopping()
{
    // While stopping, the cancel button is hidden and the close button disabled.
    if (m_connectCancel) m_connectCancel->SetVisible(false);
    if (m_connectingInfo) m_connectingInfo->SetText(L"{f 0}正在停止，请勿强制关闭...{/f}");
    SetCloseEnabled(false);
}

void CUpdateDlg::MinimizeMainProgram()
{
    if (HWND main = FindMainProgramWindow(m_installFolder)) {
        SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // Set only when a main window was found, so OnClose restores only a window this wizard
        // minimized.
        m_mainMinimized = true;
    }
}

void CUpdateDlg::RestoreMainProgram()
{
    if (HWND main = FindMainProgramWindow(m_installFolder)) {
        SendMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
        ShowWindow(main, SW_SHOW);
        // Restored, shown and brought to the foreground, so the user gets the main program back.
        SetForegroundWindow(main);
    }
}
