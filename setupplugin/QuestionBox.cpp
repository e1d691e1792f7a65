#include "QuestionBox.h"

namespace {

// Far outside every monitor.
const int kOffScreen = -32000;

// The box being asked on this thread; boxes do not nest, but a hook of
// another thread must not see this one's.
thread_local HWND t_hOwner = nullptr;

bool IsDialog(HWND hWnd)
{
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    return wcscmp(className, L"#32770") == 0;
}

} // namespace

int CQuestionBox::Ask(HWND hOwner, LPCWSTR pstrText, LPCWSTR pstrTitle, UINT uType)
{
    CAnswerWatch watch(hOwner);
    return ::MessageBoxW(hOwner, pstrText, pstrTitle, uType);
}

CQuestionBox::CAnswerWatch::CAnswerWatch(HWND hOwner)
    : m_hHook(::SetWindowsHookExW(WH_CALLWNDPROC, &CQuestionBox::WatchAnswer, nullptr, ::GetCurrentThreadId())),
      m_hOuterOwner(t_hOwner)
{
    t_hOwner = hOwner;
}

CQuestionBox::CAnswerWatch::~CAnswerWatch()
{
    t_hOwner = m_hOuterOwner;
    if (m_hHook != nullptr) ::UnhookWindowsHookEx(m_hHook);
}

LRESULT CALLBACK CQuestionBox::WatchAnswer(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg != nullptr && pMsg->message == WM_COMMAND && IsDialog(pMsg->hwnd) &&
        ::GetWindow(pMsg->hwnd, GW_OWNER) == t_hOwner && EndsBox(pMsg->hwnd, pMsg->wParam))
        GetOutOfTheWay(pMsg->hwnd);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A button of the box ends it; a command for a button the box lacks (Esc in a
// box without "Cancel") does not.
bool CQuestionBox::EndsBox(HWND hBox, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id < IDOK || id > IDCONTINUE || HIWORD(wParam) != BN_CLICKED) return false;
    HWND hButton = ::GetDlgItem(hBox, id);
    return hButton != nullptr && ::IsWindowEnabled(hButton);
}

// Moving is not held up as hiding is: the window under the box shows at once,
// painted now by this thread, which the hiding then holds.
void CQuestionBox::GetOutOfTheWay(HWND hBox)
{
    ::SetWindowPos(hBox, nullptr, kOffScreen, kOffScreen, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    HWND hOwner = ::GetWindow(hBox, GW_OWNER);
    if (hOwner == nullptr || ::GetWindowThreadProcessId(hOwner, nullptr) != ::GetCurrentThreadId()) return;
    ::RedrawWindow(hOwner, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
