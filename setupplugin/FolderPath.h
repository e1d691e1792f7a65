#pragma once
#include <string>

// The folder paths the plug-in is handed (by the installer's script, the
// folder page, the registry) brought to one form before they are compared,
// joined or walked up.
class CFolderPath
{
public:
    // The path without the backslashes it ends with, never cut below three
    // characters: "C:\" keeps its backslash, and "C:" stays as it is.
    static std::wstring WithoutTrailingBackslashes(const std::wstring& path);
    // The same, and a bare drive "C:" becomes its root "C:\": "C:" alone
    // names the drive's current folder, not the drive a user chose.
    static std::wstring WithoutTrailingBackslashesDriveAsRoot(const std::wstring& path);
    // What comes before the last backslash; empty when there is none.
    static std::wstring ParentOf(const std::wstring& path);
};
