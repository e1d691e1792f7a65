#pragma once
#include <string>

// The rules read back from a folder made plainly and given these rules
// afterwards (by SetFileSecurityW), then removed: what the file system keeps
// of them. Empty when they could not be set or read.
std::wstring RulesKeptFor(const std::wstring& probeFolder, const wchar_t* rules);

// Whether any rule of the folder lets someone other than the system, the
// administrators or the folder's owner change it.
bool OthersMayChange(const std::wstring& folder);
