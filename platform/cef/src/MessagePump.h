// The message loop of the engine's threads (the UI thread and the renderer).
#pragma once

namespace cef_stand_in {

// Dispatches this thread's messages until WM_QUIT. A message the system
// cannot deliver (GetMessage fails, as for a WM_COPYDATA of megabytes from
// another process under Wine) is logged and the loop goes on: no program
// outside may end the browser process or its renderer by sending it something.
void RunMessagePump(const wchar_t* threadName);

} // namespace cef_stand_in
