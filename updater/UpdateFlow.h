// The updater's run as states and the steps between them: the check, the
// offer, the downloads, the installation and the way out. It knows no window:
// what the user sees and answers goes through its view (the wizard), what it
// sets going through its work (the check, the download manager, the install
// thread). All of it runs on the wizard's thread.
#pragma once

#include "UpdateMode.h"
#include "WizardPage.h"

#include <functional>

enum class UpdateFlowState {
    Idle,
    Checking,    // the manifest is asked for and read
    Offering,    // the new version's page waits for the user
    Newest,      // the newest page waits for the user
    Downloading, // the update's files are on their way
    Installing,  // the install thread or the setup it started is at work
    Finishing,   // the setup reported its finish; the newer program takes over
    HandingOver, // the setup ended unfinished; the main program comes back
    Failed,      // a step failed: the user is told, and may be asked to retry
    Closing,     // the wizard was asked to close
    Closed,
};

// The questions and notices of the run, in the wizard's own words.
enum class UpdateFlowBox {
    RetryCheck,           // the manifest could not be had: retry?
    RetryDownload,        // a file failed: retry?
    StopDownload,         // leave during the download?
    LeaveInstall,         // leave while the installation runs?
    LeaveInstallFromPage, // the same from the download page's cancel (default: no)
    SetupEndedEarly,      // the setup ended before its finish (a notice)
};

class IUpdateFlowView
{
public:
    virtual ~IUpdateFlowView() { }
    virtual void ShowPage(WizardPage page) = 0;
    virtual void ShowCheckingActivity(bool moving) = 0;
    virtual void ShowFoundVersion() = 0;
    virtual void ShowNewFeatures() = 0;
    virtual void ShowDownloadPercent(int percent) = 0;
    // Connecting page's cancel: the wizard says it stops and cannot be closed.
    virtual void ShowStopping() = 0;
    // The wizard as a window of its own in the taskbar, then shown on top.
    virtual void StandAlone() = 0;
    virtual void ShowWizard() = 0;
    virtual void ShowTopmost() = 0;
    // Takes the wizard back from a box of the setup that ended.
    virtual void TakeBackFromSetup() = 0;
    virtual void MinimizeMainProgram() = 0;
    virtual void RestoreMainProgram() = 0;
    // True for yes/retry; a notice answers false.
    virtual bool Ask(UpdateFlowBox box) = 0;
    virtual void CloseWizard() = 0;
};

class IUpdateFlowWork
{
public:
    virtual ~IUpdateFlowWork() { }
    virtual UpdateModeValue Mode() = 0;
    virtual void StartCheck() = 0;
    virtual void StopCheck() = 0;
    // Stops the manifest request on a thread of its own, which then closes the wizard.
    virtual void StopCheckAndClose() = 0;
    virtual bool DownloadsQueued() = 0;
    virtual int SetupDownloadPercent() = 0;
    virtual void StartDownloads() = 0;
    virtual void StopDownloadsAndSave() = 0;
    // Nothing of the downloads is kept for a later run.
    virtual void GiveUpDownloads() = 0;
    virtual void StartInstall() = 0;
    virtual bool InstallRunning() = 0;
    // Between the user's go and the installation's hand-over to the setup.
    virtual bool UpdateStarted() = 0;
    virtual void MarkUpdateStarted(bool started) = 0;
    // Waits for a running installation, then removes the update's files.
    virtual void WaitInstallAndCleanUp() = 0;
    virtual void CleanUpFiles() = 0;
    virtual void StartMainProgram() = 0;
    virtual void ForgetUnfinishedSetup() = 0;
    virtual void GiveMainProgramBack() = 0;
    // The wizard closes once the main program's window shows.
    virtual void StartHandOver() = 0;
    // The newer program's window takes the wizard's place; the package goes.
    virtual void StartFinishCleanup() = 0;
};

class UpdateFlow
{
public:
    UpdateFlow(IUpdateFlowView& view, IUpdateFlowWork& work);

    void Configure(bool installFromDownload, bool quietWhenNewest);
    UpdateFlowState State() const { return m_state; }
    bool DownloadsFinished() const { return m_downloadsFinished; }
    // Called on every change of state (the tests follow the run with it).
    void OnStateChange(std::function<void(UpdateFlowState)> listener) { m_listener = std::move(listener); }

    void Start();
    // The check's answers.
    void CheckFailed();
    void NewVersionFound();
    void AlreadyNewest();
    // The downloads' reports. `retry` starts the failed file anew.
    void DownloadFailed(bool stillOwned, const std::function<void()>& retry);
    void DownloadsDone();
    // The setup's reports.
    void SetupReportedDone();
    void SetupEnded(bool explainedItself);
    // The user's clicks.
    void ConnectCancelClicked();
    void UpdateClicked();
    void NextTimeClicked();
    void CloseClicked(bool fromDownloadCancel);
    void SuccessClicked();
    void NewestClicked();
    // The wizard's window closes, whoever asked.
    void Closed();

private:
    void Enter(UpdateFlowState state);
    void StartDownloading();
    void StartInstalling();
    void Close();
    bool ConfirmLeaving(bool fromDownloadCancel);
    void OfferInteractively();
    void OfferSilently();

    IUpdateFlowView& m_view;
    IUpdateFlowWork& m_work;
    UpdateFlowState m_state = UpdateFlowState::Idle;
    bool m_installFromDownload = false;
    bool m_quietWhenNewest = false;
    bool m_downloadsFinished = false;
    bool m_setupReportedDone = false;
    std::function<void(UpdateFlowState)> m_listener;
};
