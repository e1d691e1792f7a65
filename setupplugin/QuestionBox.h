#pragma once
#include <windows.h>

// The installer's questions and messages: stock system message boxes, and the
// system's folder browser. Under Wine without a window manager, a dialog that
// goes away stays on the screen for two more seconds (Wine waits that long
// for a manager to confirm the dialog was shown before it takes it off the
// screen), and with it the thread that showed it, so the window under it
// cannot paint. Once answered, the dialog is moved off the screen and the
// window it stood over painted at once.
class CQuestionBox
{
public:
    // As MessageBoxW.
    static int Ask(HWND hOwner, LPCWSTR pstrText, LPCWSTR pstrTitle, UINT uType);

    // While it lives, a dialog of this thread owned by the window that is
    // answered (by one of its buttons) leaves at once.
    class CAnswerWatch
    {
    public:
        explicit CAnswerWatch(HWND hOwner);
        ~CAnswerWatch();
        CAnswerWatch(const CAnswerWatch&) = delete;
        CAnswerWatch& operator=(const CAnswerWatch&) = delete;

    private:
        HHOOK m_hHook;
        HWND m_hOuterOwner;
    };

private:
    static LRESULT CALLBACK WatchAnswer(int nCode, WPARAM wParam, LPARAM lParam);
    static bool EndsBox(HWND hBox, WPARAM wParam);
    static void GetOutOfTheWay(HWND hBox);
};
