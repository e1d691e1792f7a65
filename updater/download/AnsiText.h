// The engine's requests and addresses are 8-bit text in the thread's ANSI
// code page; the records it keeps hold UTF-8. Paths and names are wide
// everywhere and converted only where such a text is read or written.
#pragma once

#include <string>

std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& text);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
