/*
 * Appends each progress position, as one decimal line, to the file named by an environment
 * variable, opening and closing that file on every call.
 */
#include "ProgressTrace.h"

#include <windows.h>

#include <vector>

namespace {

const wchar_t kTraceVariable[] = L"LUMORA_SETUP_PROGRESS_TRACE";

} // namespace

std::wstring CProgressTrace::TraceFile()
{
    // A null buffer returns the needed size including the null, or 0 when the variable is unset.
    DWORD chars = ::GetEnvironmentVariableW(kTraceVariable, nullptr, 0);
    if (chars == 0) return std::wstring();
    std::vector<wchar_t> value(chars);
    chars = ::GetEnvironmentVariableW(kTraceVariable, value.data(), chars);
    return std::wstring(value.data(), chars);
}

void CProgressTrace::Record(int position)
{
    const std::wstring file = TraceFile();
    if (file.empty()) return;
    HANDLE hFile = ::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    // Sixteen bytes hold the longest int, -2147483648, with CRLF and a null: 14 bytes.
    char line[16] = {};
    int length = wsprintfA(line, "%d\r\n", position);
    DWORD written = 0;
    ::WriteFile(hFile, line, static_cast<DWORD>(length), &written, nullptr);
    ::CloseHandle(hFile);
}
