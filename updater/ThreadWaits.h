// Waiting for and letting go of the wizard's worker threads.
#pragma once

#include <windows.h>

// Waits for an object while still handling messages sent from other threads,
// so a worker that runs a step on this thread cannot deadlock the wait.
void WaitHandlingSentMessages(HANDLE object);

// Closes a thread's handle; a thread never started has none.
void CloseThreadHandle(HANDLE thread);
