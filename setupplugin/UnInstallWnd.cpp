/*
 * Drives the uninstall page through three phases that are kept in the shared PluginState: the
 * confirmation page, then progress once the user clicks the uninstall button, then the finish
 * page. The click marks the phase as working and stops the plugin's message loop, so the script
 * can carry out the removal. The script's WM_INSTALLER_FINISHED then shows the finish button and a
 * summary built from the stuck-file and kept-folder results that PluginState carries. The phase
 * also picks which prompt GetClosePrompt shows.
 */
#include "UnInstallWnd.h"

#include <string>

#include "PluginState.h"

CUnInstallWnd::CUnInstallWnd()
    : m_pClose(nullptr), m_p3q(nullptr), m_pUnsetup(nullptr), m_pFinBtn(nullptr), m_pProgress(nullptr),
      m_pStateMsg(nullptr), m_pFinMsg(nullptr), m_pKeptMsg(nullptr), m_pFolderMsg(nullptr)
{ }

LPCWSTR CUnInstallWnd::GetSkinXml() const
{
    return L"unmain.xml";
}

LPCWSTR CUnInstallWnd::GetClosePrompt() const
{
    if (PluginState().phase == SetupPhaseChoosing) return L"Lumora 尚未卸载，是否确认退出卸载程序？";
    // The removal runs to its end either way.
    return L"卸载正在进行，无法中途停止。是否在卸载完成后直接关闭卸载程序？";
}

bool CUnInstallWnd::InitControls()
{
    // Each RequireControl call clears bAll when its control is missing, so one false result
    // reports any of the six as absent; finmsg, keptmsg and unpath may be left out of the skin.
    bool bAll = true;
    m_pClose = RequireControl(L"close", bAll);
    m_p3q = RequireControl(L"3q", bAll);
    m_pUnsetup = RequireControl(L"unsetup", bAll);
    m_pFinBtn = RequireControl(L"finbtn", bAll);
    m_pProgress = RequireControl(L"progress", bAll);
    m_pStateMsg = RequireControl(L"statemsg", bAll);
    m_pFinMsg = m_manager.FindControl(L"finmsg");
    m_pKeptMsg = m_manager.FindControl(L"keptmsg");
    // The page says which folder the uninstall empties before it starts.
    CControlUI* pFolder = m_manager.FindControl(L"unpath");
    if (pFolder != nullptr) {
        const std::wstring text = L"将从 " + std::wstring(PluginState().defaultInstallFolder) +
            L" 中移除 Lumora 的文件，该目录中您自己的文件会保留。";
        pFolder->SetText(text.c_str());
        m_pFolderMsg = pFolder;
    }
    return bAll;
}

CControlUI* CUnInstallWnd::GetDefaultButton() const
{
    // Once the finish page shows, the finish button is the default; before that, the uninstall
    // button is.
    return m_pFinBtn != nullptr && m_pFinBtn->IsVisible() ? m_pFinBtn : m_pUnsetup;
}

bool CUnInstallWnd::HandleOwnMessage(UINT uMsg, WPARAM, LPARAM, LRESULT& lRes)
{
    if (uMsg != WM_INSTALLER_FINISHED) return false;
    ShowFinished();
    lRes = 0;
    return true;
}

void CUnInstallWnd::Notify(TNotifyRecUI& msg)
{
    // ShowWorking uses the state message without checking it, so clicks do nothing while it was
    // not found.
    if (msg.type != NotifyClick || m_pStateMsg == nullptr) return;
    if (msg.sender == m_pClose)
        RequestClose();
    else if (msg.sender == m_pUnsetup)
        ShowWorking();
    else if (msg.sender == m_pFinBtn)
        Finish();
}

// The script uninstalls once ShowWnd returns.
void CUnInstallWnd::ShowWorking()
{
    m_pUnsetup->SetVisible(false);
    m_p3q->SetVisible(false);
    if (m_pFolderMsg != nullptr) m_pFolderMsg->SetVisible(false);
    m_pStateMsg->SetVisible(true);
    m_pProgress->SetVisible(true);
    // The phase is set before the loop stops, so from here on a close request gets the prompt for
    // a removal already under way.
    PluginState().phase = SetupPhaseWorking;
    StopPluginLoop();
}

void CUnInstallWnd::ShowFinished()
{
    if (m_pFinBtn == nullptr) return;
    PluginState().phase = SetupPhaseFinished;
    m_pFinBtn->SetVisible(true);
    m_pStateMsg->SetVisible(false);
    m_pProgress->SetVisible(false);
    if (m_pFinMsg != nullptr) m_pFinMsg->SetVisible(true);
    ShowWhatWasKept();
    FocusDefaultButton();
}

// What remains of ours and why: the first file that stayed, the reason the
// system gave for it, and how many more stayed with it.
std::wstring CUnInstallWnd::StuckDetail(const TPluginState& state)
{
    std::wstring detail = L"无法删除 " + state.uninstallStuckFile + L"：";
    switch (state.uninstallStuckError) {
    case ERROR_WRITE_PROTECT: detail += L"该磁盘是只读的。"; break;
    case ERROR_ACCESS_DENIED: detail += L"没有删除该文件的权限。"; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: detail += L"文件正被使用。请关闭 Lumora 后重新卸载。"; break;
    default: detail += L"系统错误 " + std::to_wstring(state.uninstallStuckError) + L"。"; break;
    }
    // With a count of 3, the first file is named and this clause adds the 2 others; a count of 1
    // adds nothing.
    if (state.uninstallStuckCount > 1)
        detail += L"Lumora 的另外 " + std::to_wstring(state.uninstallStuckCount - 1) + L" 个文件也未能删除。";
    return detail + L"卸载信息已保留，可稍后重新卸载。";
}

// The user's own files stay where they were: the page names the folder that
// still holds them, or the file of ours that could not go.
void CUnInstallWnd::ShowWhatWasKept()
{
    if (m_pFinMsg == nullptr || m_pKeptMsg == nullptr) return;
    const TPluginState& state = PluginState();
    std::wstring detail;
    // A file that could not go takes precedence over the kept folder. With neither, detail stays
    // empty, the kept message is hidden and the finish message keeps the skin's text.
    if (!state.uninstallStuckFile.empty()) {
        m_pFinMsg->SetText(L"卸载未完成");
        detail = StuckDetail(state);
    } else if (!state.uninstallKeptFolder.empty()) {
        m_pFinMsg->SetText(L"卸载完成，部分文件已保留。");
        detail = L"不属于 Lumora 的文件仍保留在 " + state.uninstallKeptFolder + L"。";
    }
    m_pKeptMsg->SetText(detail.c_str());
    m_pKeptMsg->SetVisible(!detail.empty());
}
