/*
 * Helpers for the wizard thread's waits on worker threads and for their handles.
 */
#include "ThreadWaits.h"

void WaitHandlingSentMessages(HANDLE object)
{
    for (;;) {
        DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        // PeekMessageW delivers the pending sent messages.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void CloseThreadHandle(HANDLE thread)
{
    if (thread) CloseHandle(thread);
}
