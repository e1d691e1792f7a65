/*
 * Reads a WinINet response's status code, a header as NUL-terminated ANSI text, and Content-Length
 * as a 64-bit number, and parses a Content-Range value into its first byte and total. Each buffer
 * query asks for one unit less than the buffer holds, so a terminator always fits.
 */
#include "HttpHeaders.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool QueryStatusCode(HINTERNET request, DWORD& status)
{
    DWORD size = sizeof(status);
    return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) != FALSE;
}

bool QueryHeaderA(HINTERNET request, DWORD query, char* buffer, DWORD capacity)
{
    DWORD size = capacity - 1;
    if (!HttpQueryInfoA(request, query, buffer, &size, nullptr)) return false;
    // The size that comes back is clamped as well, so the terminator never lands past the last
    // byte of the buffer.
    buffer[std::min(size, capacity - 1)] = '\0';
    return true;
}

long long QueryContentLength(HINTERNET request)
{
    wchar_t text[64] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
    // WinINet reports the size in bytes; dividing by sizeof(wchar_t) gives characters, and 63 is
    // the last slot of the array.
    text[std::min<DWORD>(size / sizeof(wchar_t), 63)] = L'\0';
    // A number too large for the type stays too large, never wraps to "none".
    const unsigned long long value = _wcstoui64(text, nullptr, 10);
    return value > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(value);
}

bool ParseContentRange(const char* text, DWORD& first, long long& total)
{
    unsigned long a = 0, b = 0;
    char totalText[32] = {};
    // "bytes 100-199/1000" gives a = 100, b = 199 and total text "1000"; a range whose last byte
    // comes before its first is refused.
    if (sscanf(text, "bytes %lu-%lu/%31s", &a, &b, totalText) != 3 || b < a) return false;
    first = a;
    total = strcmp(totalText, "*") == 0 ? -1 : strtoll(totalText, nullptr, 10);
    return true;
}
