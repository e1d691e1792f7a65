#pragma once
#include <string>

// Whether the file system keeps the access rules given to a folder as they
// were given, tried on a folder made and removed for it: Wine keeps none, it
// turns them into the Unix mode of the folder and reads back what that mode
// allows.
bool FileSystemKeepsAccessRules(const std::wstring& probeFolder);

// The rules read back from a folder made plainly and given these rules
// afterwards (by SetFileSecurityW), then removed: what the file system keeps
// of them. Empty when they could not be set or read.
std::wstring RulesKeptFor(const std::wstring& probeFolder, const wchar_t* rules);

// Whether any rule of the folder lets someone other than the system, the
// administrators or the folder's owner change it.
bool OthersMayChange(const std::wstring& folder);
