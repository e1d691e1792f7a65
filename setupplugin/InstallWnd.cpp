#include "InstallWnd.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>

#include "InstallFolder.h"
#include "InstallationList.h"
#include "LicenseText.h"
#include "NsisStack.h"
#include "PluginState.h"
#include "QuestionBox.h"
#include "UpdateProgressRelay.h"

namespace {

const int kPageFirst = 0;
const int kPageInstalling = 1;
const int kPageCustom = 2;
const int kPageFinished = 3;

template <class T> T* FindTyped(CWindowManagerUI& manager, LPCWSTR pstrName, LPCWSTR pstrInterface, bool& bAllFound)
{
    CControlUI* pControl = manager.FindControl(pstrName);
    T* pTyped = pControl != nullptr ? static_cast<T*>(pControl->GetInterface(pstrInterface)) : nullptr;
    if (pTyped == nullptr) bAllFound = false;
    return pTyped;
}

} // namespace

CInstallWnd::CInstallWnd()
    : m_bSpaceOk(false), m_pCaption(nullptr), m_pConLice(nullptr), m_pClose(nullptr), m_pSetup(nullptr),
      m_pStart(nullptr), m_pChangePath(nullptr), m_pBack(nullptr), m_pLicense(nullptr), m_pCustom(nullptr),
      m_pReturn(nullptr), m_pSpace(nullptr), m_pTabView(nullptr), m_pAgree(nullptr), m_pSetMainPage(nullptr),
      m_pAfterRun(nullptr), m_pPath(nullptr), m_pLicenseTxt(nullptr), m_pFinishTitle(nullptr), m_pFinishMsg(nullptr),
      m_pFinish(nullptr), m_pInstallMsg(nullptr), m_pAgain(nullptr), m_pQuickPath(nullptr)
{ }

LPCWSTR CInstallWnd::GetSkinXml() const
{
    return L"main.xml";
}

IDialogBuilderCallback* CInstallWnd::GetBuilderCallback()
{
    return &m_editBuilder;
}

LPCWSTR CInstallWnd::GetClosePrompt() const
{
    // Nothing runs yet while the user is still choosing; an installation
    // already there stays as it is.
    if (PluginState().phase == SetupPhaseChoosing) {
        if (!CInstallationList::Read().empty() ||
            (m_pPath != nullptr && CInstallFolder::HoldsInstallation(m_pPath->GetText().GetData())))
            return L"安装尚未开始，已安装的 Lumora 保持不变。是否确认退出安装程序？";
        return L"Lumora 尚未安装，是否确认退出安装程序？";
    }
    // The copy cannot be stopped between two files: the question is only
    // whether the finish page is still wanted.
    return L"安装正在进行，无法中途停止。是否在安装完成后直接关闭安装程序？";
}

bool CInstallWnd::FindControls()
{
    bool bAll = true;
    m_pCaption = RequireControl(L"caption", bAll);
    m_pConLice = RequireControl(L"ConLice", bAll);
    m_pClose = RequireControl(L"close", bAll);
    m_pSetup = RequireControl(L"setup", bAll);
    m_pStart = RequireControl(L"start", bAll);
    m_pChangePath = RequireControl(L"changepath", bAll);
    m_pBack = RequireControl(L"back", bAll);
    m_pLicense = RequireControl(L"license", bAll);
    m_pCustom = RequireControl(L"custom", bAll);
    m_pReturn = RequireControl(L"return", bAll);
    m_pSpace = FindTyped<CLabelUI>(m_manager, L"space", L"Label", bAll);
    m_pTabView = FindTyped<CTabLayoutUI>(m_manager, L"tabView", L"TabLayout", bAll);
    m_pAgree = FindTyped<COptionUI>(m_manager, L"agree", L"Option", bAll);
    m_pSetMainPage = FindTyped<COptionUI>(m_manager, L"setmainpage", L"Option", bAll);
    m_pAfterRun = FindTyped<COptionUI>(m_manager, L"afterrun", L"Option", bAll);
    m_pPath = FindTyped<CLabelUI>(m_manager, L"path", L"Label", bAll);
    m_pQuickPath = m_manager.FindControl(L"quickpath");
    m_pLicenseTxt = RequireControl(L"licenseTxt", bAll);
    m_pFinishTitle = m_manager.FindControl(L"finishtitle");
    m_pFinishMsg = m_manager.FindControl(L"finishmsg");
    m_pFinish = m_manager.FindControl(L"finish");
    m_pInstallMsg = m_manager.FindControl(L"installmsg");
    m_pAgain = m_manager.FindControl(L"again");
    return bAll;
}

bool CInstallWnd::InitControls()
{
    if (!FindControls()) return false;
    // A long folder keeps its last part in sight.
    m_pPath->SetTextStyle(m_pPath->GetTextStyle() | DT_PATH_ELLIPSIS);
    SetFolder(PluginState().defaultInstallFolder);
    // An update replaces the installation where it is.
    if (CUpdateProgressRelay::IsUpdateRun()) m_pChangePath->SetEnabled(false);
    m_pLicenseTxt->SetText(LicenseText());
    OnSelectChanged(m_pAgree);
    m_manager.SetDefaultLinkFont(m_manager.GetDefaultLinkFont(), kLinkColor, kLinkColor);
    if (PluginState().openOnFolderPage && !CUpdateProgressRelay::IsUpdateRun()) OpenOnFolderPage();
    return true;
}

// Started again after a failed install: the user goes on choosing where the
// earlier window left off. The folder's room is judged afresh, as for any
// folder shown.
void CInstallWnd::OpenOnFolderPage()
{
    const TPluginState& state = PluginState();
    m_pSetMainPage->Select(state.setupFlagMainPage != 0);
    m_pAfterRun->Select(state.setupFlagAfterRun != 0);
    ShowPage(kPageCustom);
    CheckFreeSpace();
}

void CInstallWnd::Notify(TNotifyRecUI& msg)
{
    // Notifications that arrive while the controls are still being looked up wait
    // for the lookup to finish, which repeats what they would do.
    if (m_pLicenseTxt == nullptr) return;
    switch (msg.type) {
    case NotifyClick: OnClick(msg.sender); break;
    case NotifySelectChanged: OnSelectChanged(msg.sender); break;
    case NotifyTextChanged:
        if (msg.sender == m_pPath) CheckFreeSpace();
        break;
    default: break;
    }
}

void CInstallWnd::OnClick(CControlUI* pSender)
{
    if (pSender == m_pClose)
        RequestClose();
    else if (pSender == m_pFinish && m_pFinish != nullptr)
        Finish();
    else if (pSender == m_pSetup || pSender == m_pStart)
        StartInstall();
    else if (pSender == m_pBack)
        ShowLicense(false);
    else if (pSender == m_pChangePath)
        ChangeFolder();
    else
        OnLink(pSender);
}

void CInstallWnd::OnSelectChanged(CControlUI* pSender)
{
    TPluginState& state = PluginState();
    if (pSender == m_pAgree) {
        bool bAgreed = m_pAgree->IsSelected();
        m_pCustom->SetEnabled(bAgreed);
        UpdateStartButtons();
    } else if (pSender == m_pSetMainPage) {
        state.setupFlagMainPage = m_pSetMainPage->IsSelected() ? 1 : 0;
    } else if (pSender == m_pAfterRun) {
        state.setupFlagAfterRun = m_pAfterRun->IsSelected() ? 1 : 0;
    }
}

void CInstallWnd::OnLink(CControlUI* pSender)
{
    if (pSender == m_pLicense)
        ShowLicense(true);
    else if (pSender == m_pCustom && m_pAgree->IsSelected())
        ShowPage(kPageCustom);
    else if (pSender == m_pReturn)
        ResetCustomPage();
    else if (pSender == m_pAgain && m_pAgain != nullptr) {
        PluginState().chooseAnotherFolder = true;
        Finish();
    }
}

// Hands the folder to the script's function, then lets ShowWnd return so the
// script installs. The function may still ask the user (another installation,
// a newer version): its boxes show over the page the user chose on, and a
// "no" pushed back keeps that page. Otherwise it pushes back the folder it
// settled on: the earlier installation elsewhere, when the user chose to
// replace that one, and the pages name that folder from then on.
void CInstallWnd::StartInstall()
{
    TPluginState& state = PluginState();
    // The quick install goes by the same rule as the custom page: a folder
    // without room shows the custom page with the reason instead.
    CheckFreeSpace();
    if (!m_bSpaceOk) {
        ShowPage(kPageCustom);
        return;
    }
    CNsisStack stack(state.stackTop, state.stringSize);
    stack.Push(m_pPath->GetText().GetData());
    // Without a script function there is nothing to run: address 0 would make
    // the installer jump to an address before its first instruction.
    if (state.extra != nullptr && state.extra->ExecuteCodeSegment != nullptr && state.scriptCallbackAddress > 0) {
        state.extra->ExecuteCodeSegment(state.scriptCallbackAddress - 1, nullptr);
        wchar_t answer[kPluginPathChars] = {};
        if (!stack.IsEmpty() && stack.Pop(answer, kPluginPathChars)) {
            if (wcscmp(answer, L"no") == 0) return;
            if (answer[0] != L'\0') ShowFolder(answer);
        }
    }
    ShowPage(kPageInstalling);
    // Painted now: once the script runs, the installer's own messages keep this
    // window's paint waiting, and the pressed button would stay on the screen.
    ::UpdateWindow(m_hWnd);
    state.phase = SetupPhaseWorking;
    StopPluginLoop();
}

void CInstallWnd::ShowLicense(bool bShow)
{
    m_pCaption->SetVisible(!bShow);
    m_pTabView->SetVisible(!bShow);
    m_pConLice->SetVisible(bShow);
    FocusDefaultButton();
}

void CInstallWnd::ShowPage(int iPage)
{
    m_pTabView->SelectItem(iPage);
    FocusDefaultButton();
}

void CInstallWnd::ResetCustomPage()
{
    TPluginState& state = PluginState();
    m_pSetMainPage->Select(true);
    m_pAfterRun->Select(true);
    state.setupFlagMainPage = 1;
    state.setupFlagAfterRun = 1;
    ShowPage(kPageFirst);
    SetFolder(state.defaultInstallFolder);
}

// The folder the install goes to, shown on the custom page and, for the quick
// install, on the first page; its room and usability are judged afresh.
void CInstallWnd::SetFolder(const std::wstring& folder)
{
    ShowFolder(folder);
    CheckFreeSpace();
}

void CInstallWnd::ShowFolder(const std::wstring& folder)
{
    m_pPath->SetText(folder.c_str());
    m_pPath->Invalidate();
    if (m_pQuickPath != nullptr) {
        m_pQuickPath->SetText((L"安装到：" + folder).c_str());
        m_pQuickPath->Invalidate();
    }
}

void CInstallWnd::ChangeFolder()
{
    std::wstring chosen = BrowseForFolder();
    if (chosen.empty()) return;
    SetFolder(ProposedFolder(chosen));
}

std::wstring CInstallWnd::ProposedFolder(const std::wstring& chosen)
{
    return CInstallFolder::Resolve(chosen);
}

std::wstring CInstallWnd::ExistingFolderOf(const std::wstring& path)
{
    return CInstallFolder::NearestExisting(path);
}

int CALLBACK CInstallWnd::BrowseCallback(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    if (uMsg == BFFM_INITIALIZED && lpData != 0) ::SendMessageW(hWnd, BFFM_SETSELECTIONW, TRUE, lpData);
    return 0;
}

std::wstring CInstallWnd::BrowseForFolder()
{
    wchar_t display[MAX_PATH] = {};
    // Opens at the folder shown, or the nearest one of it that exists.
    std::wstring start = ExistingFolderOf(m_pPath->GetText().GetData());
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = display;
    info.lpszTitle = L"选择文件夹";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = &CInstallWnd::BrowseCallback;
    info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    LPITEMIDLIST pidl = nullptr;
    {
        CQuestionBox::CAnswerWatch watch(m_hWnd);
        pidl = ::SHBrowseForFolderW(&info);
    }
    if (pidl == nullptr) return std::wstring();
    if (!::SHGetPathFromIDListW(pidl, display)) display[0] = L'\0';
    IMalloc* pMalloc = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc != nullptr) {
        pMalloc->Free(pidl);
        pMalloc->Release();
    }
    return display;
}

CInstallWnd::TSpaceVerdict CInstallWnd::JudgeFreeSpace(bool bQueried, ULONGLONG freeBytes, ULONGLONG requiredBytes)
{
    return CRoomCheck::Judge(bQueried, freeBytes, requiredBytes);
}

void CInstallWnd::CheckFreeSpace()
{
    const std::wstring folder = m_pPath->GetText().GetData();
    TSpaceVerdict verdict = CRoomCheck::Check(folder, PluginState().requiredFreeBytes);
    // A folder with room that cannot be used says why it cannot.
    const std::wstring refusal = verdict.bEnough ? CInstallFolder::Refusal(folder) : std::wstring();
    if (!refusal.empty()) verdict = { refusal, kSpaceShortColor, false };
    m_bSpaceOk = verdict.bEnough;
    m_pSpace->SetText(verdict.text.c_str());
    m_pSpace->SetTextColor(verdict.color);
    m_pSpace->Invalidate();
    UpdateStartButtons();
}

// Installing needs the licence accepted; "start" also needs room on the drive.
void CInstallWnd::UpdateStartButtons()
{
    bool bAgreed = m_pAgree->IsSelected();
    m_pSetup->SetEnabled(bAgreed);
    m_pStart->SetEnabled(bAgreed && m_bSpaceOk);
}

CControlUI* CInstallWnd::GetDefaultButton() const
{
    if (m_pConLice != nullptr && m_pConLice->IsVisible()) return m_pBack;
    if (m_pTabView == nullptr) return nullptr;
    switch (m_pTabView->GetCurSel()) {
    case kPageFirst: return m_pSetup;
    case kPageCustom: return m_pStart;
    case kPageFinished: return m_pFinish;
    default: return nullptr;
    }
}

void CInstallWnd::OnCloseDuringWork()
{
    if (m_pInstallMsg != nullptr) m_pInstallMsg->SetText(L"正在完成安装，完成后安装程序将自动退出……");
}

void CInstallWnd::ShowResult(LPCWSTR pstrFailure)
{
    if (m_pFinishTitle == nullptr || m_pFinishMsg == nullptr || m_pFinish == nullptr) {
        Finish();
        return;
    }
    bool bFailed = pstrFailure != nullptr && pstrFailure[0] != L'\0';
    std::wstring message;
    if (bFailed) {
        message = pstrFailure;
    } else {
        message = L"Lumora 已安装到 " + std::wstring(m_pPath->GetText().GetData()) + L"。";
    }
    m_pFinishTitle->SetText(bFailed ? L"安装未完成" : L"安装完成");
    if (m_pAgain != nullptr) m_pAgain->SetVisible(bFailed);
    m_pFinishMsg->SetText(message.c_str());
    ShowLicense(false);
    ShowPage(kPageFinished);
}
