#pragma once
#include <windows.h>
#include <shellapi.h>

// Takes the notification-area icon away at the quit on a thread that is
// already there: under Wine on a loaded machine a thread made at the quit
// took 5-15 ms to run its first line, longer than the shell's removal
// itself, and the quit waited for it. The shell's answer comes meanwhile,
// beside the engine's shutdown; a shell that is slow to answer (hiding its
// stand-alone notification area under Wine without a window manager takes
// it two seconds) is waited for only so long, and still removes the icon of
// a program that is gone by then.
class CTrayIconRemover
{
public:
    CTrayIconRemover() = default;
    CTrayIconRemover(const CTrayIconRemover&) = delete;
    CTrayIconRemover& operator=(const CTrayIconRemover&) = delete;
    // Ends a thread that removed nothing, or waits for the removal it runs.
    ~CTrayIconRemover();

    // Starts the thread that waits for the quit; once is enough. Without it
    // Remove makes one.
    void Prepare();
    // Hands the icon to the thread and returns at once.
    void Remove(const NOTIFYICONDATAW& icon);
    // Until the shell took the icon, and until limitMs after Remove at most;
    // true when the shell answered (or there was nothing to remove).
    bool WaitUntilRemoved(DWORD limitMs) const;

private:
    static DWORD WINAPI Run(LPVOID parameter);
    void Close();

    HANDLE m_thread = nullptr;
    HANDLE m_go = nullptr;   // set by Remove, or by the destructor to end the thread
    HANDLE m_done = nullptr; // set by the thread once the shell answered
    NOTIFYICONDATAW m_icon = {};
    bool m_removing = false;
    DWORD m_removeStart = 0;
};
