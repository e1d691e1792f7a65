// Reports the setup download's percentage to the wizard each time the setup
// progress timer fires, on a thread of its own, until the wizard's done event
// is set. The manifest check and the installation each start a report with a
// timer handle of their own; both threads report until the done event.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class SetupProgressReporter
{
public:
    // Asked on the reporting thread each time the timer fires.
    using PercentSource = std::function<int()>;

    SetupProgressReporter();
    ~SetupProgressReporter();

    SetupProgressReporter(const SetupProgressReporter&) = delete;
    SetupProgressReporter& operator=(const SetupProgressReporter&) = delete;

    // Takes the timer handle (the one kept before is closed) and starts a
    // thread that posts `message`, the percentage in wParam, to `window` on
    // each firing until `doneEvent` is set. A thread started before keeps
    // reporting until then too. Called from the worker threads.
    void Start(HANDLE timer, HANDLE doneEvent, HWND window, UINT message, PercentSource percent);
    // Every thread started so far, from now on the caller's to wait for and
    // close: each one may be inside its percentage source until the done
    // event has reached it, so the owner of that source waits for them all.
    std::vector<HANDLE> TakeThreads();

private:
    struct ThreadStart;
    static unsigned __stdcall ReportThread(void* start);

    CRITICAL_SECTION m_lock;
    HANDLE m_timer = nullptr;
    std::vector<HANDLE> m_threads;
};
