/*
 * Runs one reporting thread for each Start. Each thread waits on its own duplicate of the progress
 * timer and on the done event, posts the percentage on each firing and then re-arms the timer. The
 * reporter keeps the caller's latest timer and the thread handles under one lock. TakeThreads
 * hands the handles out so that the owner can wait for them before the percentage source goes
 * away.
 */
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
    // A duplicate owned by the thread and closed by it when it ends.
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
    for (HANDLE thread : m_threads) CloseHandle(thread);
    DeleteCriticalSection(&m_lock);
}

void SetupProgressReporter::Start(HANDLE timer, HANDLE doneEvent, HWND window, UINT message, PercentSource percent)
{
    HANDLE own = nullptr;
    // The duplicate is made before anything is changed, so a failed duplicate leaves the kept
    // timer as it was.
    if (!timer ||
        !DuplicateHandle(GetCurrentProcess(), timer, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    SectionLock hold(m_lock);
    if (m_timer && m_timer != timer) CloseHandle(m_timer);
    m_timer = timer;
    try {
        // Room is reserved before the thread starts, so push_back below cannot fail once a thread
        // is already running.
        m_threads.reserve(m_threads.size() + 1);
    } catch (const std::bad_alloc&) {
        CloseHandle(own);
        return;
    }
    ThreadStart* start = new (std::nothrow) ThreadStart{ own, doneEvent, window, message, std::move(percent) };
    HANDLE thread =
        start ? reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReportThread, start, 0, nullptr)) : nullptr;
    if (!thread) {
        delete start;
        CloseHandle(own);
        return;
    }
    m_threads.push_back(thread);
}

std::vector<HANDLE> SetupProgressReporter::TakeThreads()
{
    SectionLock hold(m_lock);
    std::vector<HANDLE> threads;
    threads.swap(m_threads);
    return threads;
}

unsigned __stdcall SetupProgressReporter::ReportThread(void* param)
{
    ThreadStart* start = static_cast<ThreadStart*>(param);
    HANDLE objects[2] = { start->timer, start->doneEvent };
    for (;;) {
        DWORD woke = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
        // WAIT_OBJECT_0 is the timer; the done event or a failed wait ends the thread and frees
        // what it owns.
        if (woke != WAIT_OBJECT_0) {
            CloseHandle(start->timer);
            delete start;
            return 0;
        }
        PostMessageW(start->window, start->message, static_cast<WPARAM>(start->percent()), 0);
        ArmSetupProgressTimer(start->timer);
    }
}
