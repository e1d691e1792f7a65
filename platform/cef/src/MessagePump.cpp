#include "MessagePump.h"

#include <windows.h>

#include <cwchar>

namespace cef_stand_in {

namespace {

void LogFailedMessage(const wchar_t* threadName, BOOL got, DWORD error)
{
    wchar_t line[160];
    std::swprintf(line, sizeof(line) / sizeof(line[0]),
                  L"lumora: the %ls thread could not take a message (%ld, error %lu); it goes on\n", threadName,
                  static_cast<long>(got), static_cast<unsigned long>(error));
    OutputDebugStringW(line);
}

} // namespace

void RunMessagePump(const wchar_t* threadName)
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return;
        // The documented failure is -1; Wine answers a message it cannot
        // receive with the negative status of the failure instead. Either way
        // msg still holds the message before: dispatching it again would run
        // a posted task a second time, after its owner freed it.
        if (got < 0) {
            LogFailedMessage(threadName, got, GetLastError());
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace cef_stand_in
