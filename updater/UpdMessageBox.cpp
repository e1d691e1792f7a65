/*
 * Shows a skinned modal message box for the updater. ShowUpdMessageBox creates a CUpdMessageBox
 * window, whose WM_CREATE builds the controls from UpdateMessageDlg.xml and binds them by name. It
 * then fills in the text, caption, cue, icon image and one to three buttons, and runs a modal
 * loop. The loop ends through Close, with a result code chosen from the clicked button's name, the
 * close control, Enter or Esc. Each setter does nothing when its control was not found in the
 * skin, and the object deletes itself in OnFinalMessage.
 */
#include "UpdMessageBox.h"

#include "WindowFrame.h"

#include "SkinBuilderUI.h"

#include <shellapi.h>

#include <new>
#include <string>

using namespace UpdUI;

namespace {

const DWORD kBoxStyle = 0x96C80000;
const DWORD kBoxExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
// Colour given to the information text when the box reports an error.
const DWORD kErrorTextColor = 0xFF0000;

// Every added button gets these attributes: its normal, hot and pushed states take successive
// 68-pixel slices of one 204-pixel-wide image, and the button is sized 68 by 24.
const wchar_t kButtonAttributes[] =
    L"normalimage=\"file='down\\确定68-24.png' source='0,0,68,24'\" "
    L"hotimage=\"file='down\\确定68-24.png' source='68,0,136,24'\" "
    L"pushedimage=\"file='down\\确定68-24.png' source='136,0,204,24'\" width=\"68\" height=\"24\"";

// One button's shown text, its control name and its left gap in the button row; OnButtonClick maps
// the name to a result code.
struct ButtonSpec
{
    const wchar_t* text;
    const wchar_t* name;
    // The first entry's larger gap sets where the row of buttons begins; later entries space the
    // buttons apart.
    int leftPadding;
};

const ButtonSpec kOneButton[] = { { L"确定", L"OK", 140 } };
const ButtonSpec kTwoButtons[] = { { L"重试", L"Retry", 80 }, { L"取消", L"CANCEL", 60 } };
const ButtonSpec kThreeButtons[] = { { L"是", L"YES", 54 }, { L"否", L"NO", 20 }, { L"取消", L"CANCEL", 20 } };

const wchar_t* const kClientClasses[] = { L"ButtonUI", L"OptionUI", L"TextUI", nullptr };

} // namespace

int ShowUpdMessageBox(LPCWSTR text, LPCWSTR title, LPCWSTR cue, int iconKind, HWND owner, int buttonCount)
{
    // With nothrow a failed allocation gives null instead of an exception, and it is reported as
    // UpdResultNoMemory.
    CUpdMessageBox* box = new (std::nothrow) CUpdMessageBox;
    if (!box) return UpdResultNoMemory;
    // Create sends WM_CREATE, so when it returns OnCreate has already built the skin and bound the
    // controls that the setters below use.
    if (!box->Create(owner, title, kBoxStyle, kBoxExStyle, 0, 0, 400, 270)) {
        delete box;
        return UpdResultNoMemory;
    }
    // A null or empty text closes the box with UpdResultOk; any other text is shown, in the error
    // colour for UpdIconError.
    if (!text || !*text) {
        box->Close(UpdResultOk);
    } else {
        box->SetInformation(text, iconKind == UpdIconError);
    }
    box->SetCaption(title);
    box->SetCue(cue);
    box->SetIcon(iconKind);
    box->AddButtons(buttonCount);
    box->CenterWindow();
    HWND window = box->GetWindowHandle();
    // IsWindow guards the case where the window no longer exists; otherwise the box is raised
    // above other windows without being moved or resized.
    if (IsWindow(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    // Blocks in the modal loop and returns its result as an int.
    return static_cast<int>(box->RunModalLoop());
}

LPCWSTR CUpdMessageBox::GetWindowClassName() const
{
    return L"Joyvale升级程序";
}

UINT CUpdMessageBox::GetClassStyle() const
{
    return CS_DBLCLKS;
}

// The box was allocated in ShowUpdMessageBox and ends with its window, so the caller never deletes
// it after Create succeeds.
void CUpdMessageBox::OnFinalMessage(HWND hWnd)
{
    delete this;
}

void CUpdMessageBox::SetInformation(LPCWSTR text, bool asError)
{
    if (!m_information) return;
    m_information->SetText(text);
    // Only the error case changes the colour; other texts keep the colour from the skin.
    if (asError) m_information->SetTextColor(kErrorTextColor);
}

void CUpdMessageBox::SetCaption(LPCWSTR title)
{
    if (m_caption) m_caption->SetText(title ? title : L"");
}

void CUpdMessageBox::SetCue(LPCWSTR cue)
{
    if (!m_cue) return;
    // Wraps the cue in the UI library's markup for bold text in font 0; a null cue shows a default
    // text instead.
    std::wstring text = L"{b}{f 0}" + std::wstring(cue ? cue : L"提示信息") + L"{/f}{/b}";
    m_cue->SetText(text.c_str());
}

void CUpdMessageBox::SetIcon(int kind)
{
    if (!m_typeImage) return;
    // The information image is the default, and any kind other than error, warning or question
    // keeps it.
    const wchar_t* image = L"down\\information2.png";
    if (kind == UpdIconError)
        image = L"down\\error2.png";
    else if (kind == UpdIconWarning)
        image = L"down\\warning2.png";
    else if (kind == UpdIconQuestion)
        image = L"down\\question2.png";
    m_typeImage->SetBkImage(image);
}

void CUpdMessageBox::AddButtons(int count)
{
    if (!m_buttons) return;
    // Any count other than 2 or 3 becomes 1 (0 or 5 both give the single OK button), so specs[i]
    // never reads past its table.
    const ButtonSpec* specs = kOneButton;
    if (count == 2)
        specs = kTwoButtons;
    else if (count == 3)
        specs = kThreeButtons;
    else
        count = 1;
    for (int i = 0; i < count; ++i) {
        CButtonUI* button = new CButtonUI;
        button->ApplyAttributeList(kButtonAttributes);
        // A button the row refuses is freed here, and that spec is skipped while the rest are
        // still added.
        if (!m_buttons->Add(button)) {
            delete button;
            continue;
        }
        button->SetText(specs[i].text);
        button->SetName(specs[i].name);
        // The padding is left, top, right, bottom: the spec's left gap and 4 pixels above.
        button->SetPadding(RECT{ specs[i].leftPadding, 4, 0, 0 });
    }
}

void CUpdMessageBox::BindControls()
{
    m_icon = m_manager.FindControl(L"Icon");
    m_caption = static_cast<CLabelUI*>(m_manager.FindControl(L"Caption"));
    m_information = static_cast<CLabelUI*>(m_manager.FindControl(L"Information"));
    m_cue = static_cast<CLabelUI*>(m_manager.FindControl(L"Cue"));
    CControlUI* buttons = m_manager.FindControl(L"buttom");
    // The row is used only through its Container interface; without one m_buttons stays null, and
    // AddButtons, OnButtonClick and the Enter key fall back accordingly.
    m_buttons = buttons ? static_cast<CContainerUI*>(buttons->GetInterface(L"Container")) : nullptr;
    m_typeImage = m_manager.FindControl(L"TypeImage");
    m_close = m_manager.FindControl(L"Close");
}

LRESULT CUpdMessageBox::OnCreate()
{
    DropNativeCaption(m_hWnd);
    m_manager.Init(m_hWnd);
    CSkinBuilderUI builder;
    CControlUI* root = builder.Build(L"UpdateMessageDlg.xml", nullptr, nullptr, &m_manager);
    // A skin that cannot be built is reported as a damaged program, and the box closes with
    // UpdResultOk.
    if (!root) {
        SayProgramIsDamaged();
        Close(UpdResultOk);
        return 0;
    }
    m_manager.AttachRoot(root);
    // Registering as notifier is what routes click notifications to Notify.
    m_manager.AddNotifier(this);
    BindControls();
    return 0;
}

void CUpdMessageBox::OnButtonClick(CControlUI* sender)
{
    // The close control cancels. Other clicks count only when the sender is one of the buttons in
    // the row.
    if (sender == m_close && m_close) {
        Close(UpdResultCancel);
        return;
    }
    if (!m_buttons) return;
    for (int i = 0; i < m_buttons->GetCount(); ++i) {
        CControlUI* button = m_buttons->GetItemAt(i);
        if (button != sender) continue;
        CStringUI name = button->GetName();
        // The names come from ButtonSpec: OK and YES give UpdResultOk, CANCEL and NO give
        // UpdResultCancel, and Retry gives UpdResultRetry. Any other name is ignored, but the
        // search still stops.
        if (name == L"OK" || name == L"YES")
            Close(UpdResultOk);
        else if (name == L"CANCEL" || name == L"NO")
            Close(UpdResultCancel);
        else if (name == L"Retry")
            Close(UpdResultRetry);
        return;
    }
}

void CUpdMessageBox::Notify(TNotifyRecUI& msg)
{
    if (msg.type == L"click") OnButtonClick(msg.sender);
}

LRESULT CUpdMessageBox::OnNcHitTest(LPARAM lParam)
{
    // kClientClasses lists the control classes that CaptionHitTest treats as client area rather
    // than caption.
    return CaptionHitTest(m_hWnd, m_manager, lParam, kClientClasses);
}

LRESULT CUpdMessageBox::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE: return OnCreate();
    case WM_SIZE: ApplyRoundCorners(m_hWnd, m_manager); break;
    case WM_CLOSE:
        if (m_buttons) m_buttons->RemoveAll();
        break;
    case WM_GETMINMAXINFO: MaximizeToWorkArea(m_hWnd, lParam); break;
    case WM_NCHITTEST: return OnNcHitTest(lParam);
    case WM_NCACTIVATE:
        if (!IsIconic(m_hWnd)) return wParam == 0;
        break;
    case WM_NCCALCSIZE:
    // The whole window is client area: no native frame is computed or painted.
    case WM_NCPAINT: return 0;
    case WM_KEYDOWN:
        // Enter presses the first button ("重试" in the failure box), Esc the
        // box's close.
        if (wParam == VK_RETURN && m_buttons && m_buttons->GetCount() > 0)
            OnButtonClick(m_buttons->GetItemAt(0));
        else if (wParam == VK_RETURN)
            Close(UpdResultOk);
        else if (wParam == VK_ESCAPE)
            Close(UpdResultCancel);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam, so they are masked off before comparing
        // with SC_CLOSE; a close from the system menu cancels.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            Close(UpdResultCancel);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    default: break;
    }
    // Anything not handled above goes to the UI manager first, then to default window handling.
    if (m_manager.HandleWindowMessage(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
