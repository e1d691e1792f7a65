// The wizard's last step once an installation is over: it stays on the
// screen until the main program it gives back shows its window, so the user
// never looks at a screen without either.
#pragma once

#include <windows.h>

#include <string>

class MainProgramHandOver
{
public:
    // Waits, on the calling thread, for the main program of installFolder to
    // have its window (which it creates visible). The setup starts the
    // program it replaced; one it did not start (a setup of another kind, or
    // one that failed) is started here. A program that makes no window does
    // not keep the wizard for long, nor does a wizard being closed (its
    // property gone) wait any longer. A setup still running (its process,
    // when given) may yet start the program: it is waited for up to
    // setupLimitMs before the program counts as not started.
    static void Wait(const std::wstring& installFolder, HWND wizard, HANDLE runningSetup = nullptr,
                     DWORD setupLimitMs = 0);
};
