#pragma once
#include <string>

// Whether the file system keeps the access rules given to a folder as they
// were given, tried on a folder made and removed for it: Wine keeps none, it
// turns them into the Unix mode of the folder and reads back what that mode
// allows.
bool FileSystemKeepsAccessRules(const std::wstring& probeFolder);

// Whether any rule of the folder lets someone other than the system, the
// administrators or the folder's owner change it.
bool OthersMayChange(const std::wstring& folder);
