#include "UpdateFlow.h"

UpdateFlow::UpdateFlow(IUpdateFlowView& view, IUpdateFlowWork& work) : m_view(view), m_work(work) { }

void UpdateFlow::Configure(bool installFromDownload, bool quietWhenNewest)
{
    m_installFromDownload = installFromDownload;
    m_quietWhenNewest = quietWhenNewest;
}

void UpdateFlow::Enter(UpdateFlowState state)
{
    if (m_state == state) return;
    m_state = state;
    if (m_listener) m_listener(state);
}

void UpdateFlow::Close()
{
    Enter(UpdateFlowState::Closing);
    m_view.CloseWizard();
}

// A run that replays a postponed installation goes straight to it.
void UpdateFlow::Start()
{
    if (m_installFromDownload) {
        StartInstalling();
        return;
    }
    Enter(UpdateFlowState::Checking);
    m_view.ShowCheckingActivity(true);
    m_work.StartCheck();
}

// A report that comes after the check ended (its deadline passed, the user
// cancelled it) is no answer.
void UpdateFlow::CheckFailed()
{
    if (m_state != UpdateFlowState::Checking) return;
    Enter(UpdateFlowState::Failed);
    m_work.StopCheck();
    m_view.ShowCheckingActivity(false);
    if (m_work.Mode() == UpdateModeInteractive && m_view.Ask(UpdateFlowBox::RetryCheck)) {
        Start();
        return;
    }
    Close();
}

void UpdateFlow::NewVersionFound()
{
    if (m_state == UpdateFlowState::Closing || m_state == UpdateFlowState::Closed) return;
    m_view.ShowCheckingActivity(false);
    m_view.ShowFoundVersion();
    if (!m_work.DownloadsQueued()) {
        // Everything the manifest names is here already.
        m_downloadsFinished = true;
        StartInstalling();
        return;
    }
    switch (m_work.Mode()) {
    case UpdateModeInteractive: OfferInteractively(); break;
    case UpdateModeSilent: OfferSilently(); break;
    default: StartDownloading(); break;
    }
}

void UpdateFlow::OfferInteractively()
{
    Enter(UpdateFlowState::Offering);
    m_view.MinimizeMainProgram();
    m_view.ShowNewFeatures();
    m_view.ShowPage(WizardPageNewVersion);
}

// A silent run had shown nothing so far: the wizard comes up on its own.
void UpdateFlow::OfferSilently()
{
    Enter(UpdateFlowState::Offering);
    m_view.StandAlone();
    m_view.ShowNewFeatures();
    m_view.ShowPage(WizardPageNewVersion);
    m_view.ShowWizard();
    m_view.MinimizeMainProgram();
}

void UpdateFlow::AlreadyNewest()
{
    if (m_state == UpdateFlowState::Closing || m_state == UpdateFlowState::Closed) return;
    m_view.ShowCheckingActivity(false);
    m_view.ShowFoundVersion();
    const UpdateModeValue mode = m_work.Mode();
    if (mode == UpdateModeInteractive) {
        Enter(UpdateFlowState::Newest);
        m_view.ShowTopmost();
        m_view.ShowPage(WizardPageNewest);
    } else if (mode == UpdateModeSilent && !m_quietWhenNewest) {
        Enter(UpdateFlowState::Newest);
        m_view.StandAlone();
        m_view.ShowPage(WizardPageNewest);
        m_view.ShowWizard();
        m_view.ShowTopmost();
    } else {
        Close();
    }
}

// A forced run shows no download page; one resumed from the list starts at
// the percentage it had reached.
void UpdateFlow::StartDownloading()
{
    Enter(UpdateFlowState::Downloading);
    m_work.MarkUpdateStarted(true);
    if (m_work.Mode() != UpdateModeForced) {
        m_view.ShowDownloadPercent(m_work.SetupDownloadPercent());
        m_view.ShowPage(WizardPageDownloading);
    }
    m_work.StartDownloads();
}

void UpdateFlow::StartInstalling()
{
    Enter(UpdateFlowState::Installing);
    m_work.StartInstall();
}

// A forced run asks nothing: a failed file ends it. A report of a download
// the manager no longer owns is left alone.
void UpdateFlow::DownloadFailed(bool stillOwned, const std::function<void()>& retry)
{
    if (m_work.Mode() != UpdateModeForced) {
        if (!stillOwned) return;
        const UpdateFlowState before = m_state;
        Enter(UpdateFlowState::Failed);
        if (m_view.Ask(UpdateFlowBox::RetryDownload)) {
            Enter(before);
            retry();
            return;
        }
    }
    Enter(UpdateFlowState::Failed);
    m_work.GiveUpDownloads();
    Close();
}

void UpdateFlow::DownloadsDone()
{
    m_downloadsFinished = true;
    // The bar ends full before the installing page replaces it.
    m_view.ShowDownloadPercent(100);
    StartInstalling();
}

// The setup starts the newer program once this report is answered; the
// wizard stays at its full bar until that program's window shows.
void UpdateFlow::SetupReportedDone()
{
    m_setupReportedDone = true;
    Enter(UpdateFlowState::Finishing);
    m_work.StartFinishCleanup();
}

// After the setup reported its finish, its end is what it should do; before,
// the update did not happen: the user is told (unless our installer said why
// itself) and gets the main program back.
void UpdateFlow::SetupEnded(bool explainedItself)
{
    if (m_setupReportedDone) return;
    Enter(UpdateFlowState::Failed);
    m_work.ForgetUnfinishedSetup();
    m_view.TakeBackFromSetup();
    m_view.ShowPage(WizardPageInstalling);
    if (!explainedItself) m_view.Ask(UpdateFlowBox::SetupEndedEarly);
    m_work.GiveMainProgramBack();
    Enter(UpdateFlowState::HandingOver);
    m_work.StartHandOver();
}

void UpdateFlow::ConnectCancelClicked()
{
    m_view.ShowStopping();
    Enter(UpdateFlowState::Closing);
    m_work.StopCheckAndClose();
}

void UpdateFlow::UpdateClicked()
{
    StartDownloading();
}

void UpdateFlow::NextTimeClicked()
{
    m_view.RestoreMainProgram();
    Close();
}

// Before the update started, leaving needs no question; after it, the user
// confirms, and a running installation cannot be left.
void UpdateFlow::CloseClicked(bool fromDownloadCancel)
{
    if (!fromDownloadCancel && !m_work.UpdateStarted()) {
        if (m_downloadsFinished)
            m_work.WaitInstallAndCleanUp();
        else if (m_installFromDownload)
            m_work.CleanUpFiles();
        else
            m_view.RestoreMainProgram();
        Close();
        return;
    }
    if (!ConfirmLeaving(fromDownloadCancel) || m_work.InstallRunning()) return;
    if (!m_downloadsFinished)
        m_work.StopDownloadsAndSave();
    else
        m_work.WaitInstallAndCleanUp();
    Close();
}

bool UpdateFlow::ConfirmLeaving(bool fromDownloadCancel)
{
    if (!m_downloadsFinished) return m_view.Ask(UpdateFlowBox::StopDownload);
    return m_view.Ask(fromDownloadCancel ? UpdateFlowBox::LeaveInstallFromPage : UpdateFlowBox::LeaveInstall);
}

void UpdateFlow::SuccessClicked()
{
    m_work.StartMainProgram();
    m_work.CleanUpFiles();
    Close();
}

void UpdateFlow::NewestClicked()
{
    Close();
}

void UpdateFlow::Closed()
{
    Enter(UpdateFlowState::Closed);
}
