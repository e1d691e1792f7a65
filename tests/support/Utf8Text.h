#pragma once
#include <string>

// Wide text as UTF-8, for a test's messages and for files and servers that
// speak UTF-8.
std::string Utf8Of(const std::wstring& text);
