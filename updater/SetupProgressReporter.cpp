#include "SetupProgressReporter.h"

#include "SectionLock.h"
#include "SetupProgressTimer.h"

#include <process.h>

#include <new>
#include <utility>

// What one reporting thread waits on: its own copy of the timer handle, so a
// later report's timer never closes a handle an earlier thread still waits on.
struct SetupProgressReporter::ThreadStart
{
    HANDLE timer;
    HANDLE doneEvent;
    HWND window;
    UINT message;
    PercentSource percent;
};

SetupProgressReporter::SetupProgressReporter()
{
    InitializeCriticalSection(&m_lock);
}

SetupProgressReporter::~SetupProgressReporter()
{
    if (m_timer) CloseHandle(m_timer);
    if (m_thread) CloseHandle(m_thread);
    DeleteCriticalSection(&m_lock);
}

void SetupProgressReporter::Start(HANDLE timer, HANDLE doneEvent, HWND window, UINT message, PercentSource percent)
{
    HANDLE own = nullptr;
    if (!timer ||
        !DuplicateHandle(GetCurrentProcess(), timer, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    HANDLE previous = nullptr;
    {
        SectionLock hold(m_lock);
        if (m_timer && m_timer != timer) CloseHandle(m_timer);
        m_timer = timer;
        previous = m_thread;
        ThreadStart* start = new (std::nothrow) ThreadStart{ own, doneEvent, window, message, std::move(percent) };
        m_thread =
            start ? reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReportThread, start, 0, nullptr)) : nullptr;
        if (start && !m_thread) {
            delete start;
            start = nullptr;
        }
        if (!start) CloseHandle(own);
    }
    // The earlier thread keeps waiting on the done event and ends with it.
    if (previous) CloseHandle(previous);
}

HANDLE SetupProgressReporter::TakeThread()
{
    SectionLock hold(m_lock);
    HANDLE thread = m_thread;
    m_thread = nullptr;
    return thread;
}

unsigned __stdcall SetupProgressReporter::ReportThread(void* param)
{
    ThreadStart* start = static_cast<ThreadStart*>(param);
    HANDLE objects[2] = { start->timer, start->doneEvent };
    for (;;) {
        DWORD woke = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0) {
            CloseHandle(start->timer);
            delete start;
            return 0;
        }
        PostMessageW(start->window, start->message, static_cast<WPARAM>(start->percent()), 0);
        ArmSetupProgressTimer(start->timer);
    }
}
