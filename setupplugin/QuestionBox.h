#pragma once
#include <windows.h>

// The installer's questions and messages: stock system message boxes. Under
// Wine without a window manager, a box that goes away stays on the screen
// for two more seconds (Wine waits that long for a manager to confirm the
// box was shown before it takes it off the screen), and with it the thread
// that asked, so the window under it cannot paint. Once answered, the box is
// moved off the screen and the window it stood over painted at once.
class CQuestionBox
{
public:
    // As MessageBoxW.
    static int Ask(HWND hOwner, LPCWSTR pstrText, LPCWSTR pstrTitle, UINT uType);

private:
    static LRESULT CALLBACK WatchAnswer(int nCode, WPARAM wParam, LPARAM lParam);
    static bool EndsBox(HWND hBox, WPARAM wParam);
    static void GetOutOfTheWay(HWND hBox);
};
