/*
 * Brings folder paths to one form by string work alone, never touching the disk; for example,
 * "C:\" followed by more backslashes stops at "C:\", which is three characters long.
 */
#include "FolderPath.h"

std::wstring CFolderPath::WithoutTrailingBackslashes(const std::wstring& path)
{
    std::wstring folder = path;
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return folder;
}

std::wstring CFolderPath::WithoutTrailingBackslashesDriveAsRoot(const std::wstring& path)
{
    std::wstring folder = WithoutTrailingBackslashes(path);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

std::wstring CFolderPath::ParentOf(const std::wstring& path)
{
    size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}
