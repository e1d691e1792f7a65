/*
 * Watches one setup process on a thread that waits on it together with a manual-reset stop event,
 * and posts the message only when the process ends first. Stop sets the event, joins the thread
 * and only then closes the handles, so the thread never waits on a closed handle. Start runs Stop
 * first, and every path out of it leaves either a running watch or none.
 */
#include "SetupWatch.h"

#include <process.h>

#include <initializer_list>

bool SetupWatch::Start(HANDLE process, HWND window, UINT message)
{
    Stop();
    if (!process) return false;
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_process = process;
    m_window = window;
    m_message = message;
    if (m_stopEvent) m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WatchThread, this, 0, nullptr));
    if (m_thread) return true;
    // A failed event or thread still closes the process handle that was taken.
    Stop();
    return false;
}

void SetupWatch::Stop()
{
    if (m_thread) {
        SetEvent(m_stopEvent);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    for (HANDLE* handle : { &m_stopEvent, &m_process }) {
        if (*handle) CloseHandle(*handle);
        *handle = nullptr;
    }
}

DWORD SetupWatch::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_process) GetExitCodeProcess(m_process, &code);
    return code;
}

HANDLE SetupWatch::CopyProcessHandle() const
{
    HANDLE copy = nullptr;
    if (!m_process ||
        !DuplicateHandle(GetCurrentProcess(), m_process, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
        return nullptr;
    return copy;
}

unsigned __stdcall SetupWatch::WatchThread(void* self)
{
    SetupWatch* watch = static_cast<SetupWatch*>(self);
    HANDLE objects[2] = { watch->m_stopEvent, watch->m_process };
    if (WaitForMultipleObjects(2, objects, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        PostMessageW(watch->m_window, watch->m_message, 0, 0);
    return 0;
}
