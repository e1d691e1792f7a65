/*
 * Converts wide text to UTF-8 by asking WideCharToMultiByte for the size, then filling a buffer of
 * that size; empty or unconvertible text gives "".
 */
#include "Utf8Text.h"

#include <windows.h>

std::string Utf8Of(const std::wstring& text)
{
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}
