// What the user's clicks and keys on the wizard do: each key does what the
// button the page shows does.
#include "ProgramContract.h"
#include "UpdateDlg.h"

#include "ProcessRoutines.h"
#include "SectionLock.h"
#include "UpdMessageBox.h"
#include "UpdaterInstanceMutex.h"

#include <shellapi.h>

using namespace UpdUI;

namespace {

const DWORD kExitQuestionFlags = MB_OKCANCEL | MB_ICONQUESTION;

} // namespace

// Esc, Alt+F4 and the taskbar's close do what the close button does: during
// a download they ask whether to stop it; while the installation runs the
// button is disabled, and the wizard stays until the setup has ended and the
// main program is back.
void CUpdateDlg::OnUserClose()
{
    if (InstallHoldsWizard() || (m_closeBtn && !m_closeBtn->IsEnabled())) return;
    OnCloseClicked(false);
}

// Enter does what the button of the page shown does ("立即更新" on the new
// version's page).
void CUpdateDlg::ClickPageButton()
{
    const int page = m_wizardTab ? m_wizardTab->GetCurSel() : -1;
    UpdUI::CControlUI* button = page == WizardPageConnecting ? m_connectCancel
        : page == WizardPageNewVersion                       ? m_updateBtn
        : page == WizardPageDownloading                      ? m_downloadCancel
        : page == WizardPageSuccess                          ? m_successBtn
        : page == WizardPageNewest                           ? m_newestBtn
                                                             : nullptr;
    if (!button || !button->IsVisible() || !button->IsEnabled()) return;
    UpdUI::TNotifyRecUI click = {};
    click.type = L"click";
    click.sender = button;
    Notify(click);
}

void CUpdateDlg::Notify(TNotifyRecUI& msg)
{
    if (msg.type == L"link") {
        if (msg.sender == m_browserDown && m_browserDown) {
            bool offered = false;
            {
                SectionLock hold(m_dataLock);
                offered = !m_setupUrl.empty();
            }
            // The browser starts with the lock left: ShellExecute may wait on
            // other windows, which may need the lock meanwhile.
            if (offered) ShellExecuteW(nullptr, L"open", kProductHomePage, nullptr, nullptr, SW_SHOWNORMAL);
        }
        return;
    }
    if (msg.type != L"click" || !msg.sender) return;
    CControlUI* sender = msg.sender;
    if (sender == m_closeBtn) {
        OnCloseClicked(false);
    } else if (sender == m_minBtn) {
        SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (sender == m_connectCancel) {
        OnConnectCancel();
    } else if (sender == m_updateBtn) {
        StartUpdateDownload();
    } else if (sender == m_nextTimeBtn) {
        RestoreMainWindow();
        CloseWizard();
    } else if (sender == m_downloadCancel) {
        OnCloseClicked(true);
    } else if (sender == m_successBtn) {
        MarkUpdaterRunFinishing();
        ShellExecuteW(nullptr, L"open", ProgramContract::kMainProgram, nullptr, nullptr, SW_SHOWNORMAL);
        CleanupUpdateFiles();
        CloseWizard();
    } else if (sender == m_newestBtn) {
        CloseWizard();
    }
}

void CUpdateDlg::OnCloseClicked(bool fromDownloadCancel)
{
    if (!fromDownloadCancel && ReadFlag(m_updateStarted) == 0) {
        if (ReadFlag(m_downloadsFinished) == 1) {
            WaitInstallDoneAndCleanup();
        } else if (m_installFromDownload) {
            CleanupUpdateFiles();
        } else {
            RestoreMainWindow();
        }
        CloseWizard();
        return;
    }
    if (!ConfirmLeaving(fromDownloadCancel) || ReadFlag(m_installRunning) == 1) return;
    if (ReadFlag(m_downloadsFinished) == 0) {
        StopDownloadsAndClose();
        return;
    }
    WaitInstallDoneAndCleanup();
    CloseWizard();
}

// While files are still downloading the question is about stopping the
// download, asked in the wizard's own look; once the installation runs it is
// about leaving the installation.
bool CUpdateDlg::ConfirmLeaving(bool fromDownloadCancel)
{
    if (ReadFlag(m_downloadsFinished) == 0)
        return ShowUpdMessageBox(L"正在下载更新，是否停止下载并退出？", L"提示", L"更新程序", UpdIconQuestion, m_hWnd,
                                 3) == UpdResultOk;
    UINT flags = kExitQuestionFlags | (fromDownloadCancel ? MB_DEFBUTTON2 : 0);
    return MessageBoxW(m_hWnd, L"安装程序正在执行，是否确认退出安装过程？", L"提示", flags) == IDOK;
}

void CUpdateDlg::StopDownloadsAndClose()
{
    m_downloads.StopAllDownloads();
    m_downloads.SaveDownloadList();
    CloseWizard();
}

// A download given up (refused or failed, no retry) leaves nothing a later
// run could go on with: without the list, the wizard's close removes what
// this update put in "cache". The list goes only then, once no download can
// save it again.
void CUpdateDlg::GiveUpDownloadsAndClose()
{
    m_downloadsGivenUp = true;
    m_downloads.StopAllDownloads();
    CloseWizard();
}
