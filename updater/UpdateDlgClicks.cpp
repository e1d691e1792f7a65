// What the user's clicks and keys on the wizard do (each key does what the
// button the page shows does), and the questions the wizard asks.
#include "UpdateDlg.h"

#include "SectionLock.h"
#include "UpdMessageBox.h"
#include "WindowFrame.h"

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
    m_flow.CloseClicked(false);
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
        m_flow.CloseClicked(false);
    } else if (sender == m_minBtn) {
        SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (sender == m_connectCancel) {
        m_flow.ConnectCancelClicked();
    } else if (sender == m_updateBtn) {
        m_flow.UpdateClicked();
    } else if (sender == m_nextTimeBtn) {
        m_flow.NextTimeClicked();
    } else if (sender == m_downloadCancel) {
        m_flow.CloseClicked(true);
    } else if (sender == m_successBtn) {
        m_flow.SuccessClicked();
    } else if (sender == m_newestBtn) {
        m_flow.NewestClicked();
    }
}

// While files are still downloading the question is about stopping the
// download, asked in the wizard's own look; once the installation runs it is
// about leaving the installation.
bool CUpdateDlg::Ask(UpdateFlowBox box)
{
    switch (box) {
    case UpdateFlowBox::RetryCheck:
        return ShowUpdMessageBox(L"获取更新信息失败！", L"错误", L"更新程序", UpdIconWarning, m_hWnd, 2) ==
            UpdResultRetry;
    case UpdateFlowBox::RetryDownload:
        return ShowUpdMessageBox(L"下载更新失败！", L"错误", L"更新程序", UpdIconError, m_hWnd, 2) == UpdResultRetry;
    case UpdateFlowBox::StopDownload:
        return ShowUpdMessageBox(L"正在下载更新，是否停止下载并退出？", L"提示", L"更新程序", UpdIconQuestion, m_hWnd,
                                 3) == UpdResultOk;
    case UpdateFlowBox::LeaveInstall:
    case UpdateFlowBox::LeaveInstallFromPage: {
        UINT flags = kExitQuestionFlags | (box == UpdateFlowBox::LeaveInstallFromPage ? MB_DEFBUTTON2 : 0);
        return MessageBoxW(m_hWnd, L"安装程序正在执行，是否确认退出安装过程？", L"提示", flags) == IDOK;
    }
    case UpdateFlowBox::SetupEndedEarly:
        ShowUpdMessageBox(L"安装程序意外退出，更新没有完成！", L"错误", L"更新程序", UpdIconError, m_hWnd, 1);
        return false;
    }
    return false;
}
