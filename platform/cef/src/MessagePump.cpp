#include "MessagePump.h"

#include <windows.h>

#include <cwchar>

namespace cef_stand_in {

namespace {

void LogFailedMessage(const wchar_t* threadName, DWORD error)
{
    wchar_t line[160];
    std::swprintf(line, sizeof(line) / sizeof(line[0]),
                  L"lumora: the %ls thread could not take a message (error %lu); it goes on\n", threadName,
                  static_cast<unsigned long>(error));
    OutputDebugStringW(line);
}

} // namespace

void RunMessagePump(const wchar_t* threadName)
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return;
        if (got == -1) {
            LogFailedMessage(threadName, GetLastError());
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace cef_stand_in
