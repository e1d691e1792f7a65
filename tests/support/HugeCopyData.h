#pragma once
#include <windows.h>

#include <string>

// Sends megabytes of WM_COPYDATA to a window of another process, as any local
// program could. Windows delivers them; Wine cannot take a message that large
// into the receiving thread (its GetMessage answers with a negative status)
// and the sender waits out its time: either way the receiver must go on.
inline void SendHugeCopyData(HWND target, ULONG_PTR kind, size_t bytes = 3000000)
{
    std::string data(bytes, 'x');
    COPYDATASTRUCT copy = {};
    copy.dwData = kind;
    copy.cbData = static_cast<DWORD>(data.size());
    copy.lpData = &data[0];
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000, &result);
}
