/*
 * Deletes a folder tree depth first. Each entry is cleared of its read-only flag, then deleted if
 * a file, removed as a link if a linked folder, or emptied by a recursive call if a plain folder;
 * the folder itself goes last.
 */
#include "RemoveTree.h"

#include <windows.h>

void RemoveTree(const std::wstring& folder)
{
    // A trailing backslash is dropped so that "C:\a\" and "C:\a" build the same child paths.
    const std::wstring base = !folder.empty() && folder.back() == L'\\' ? folder.substr(0, folder.size() - 1) : folder;
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((base + L"\\*").c_str(), &entry);
    // A missing folder fails here, leaving only the final RemoveDirectoryW, whose failure is
    // ignored.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = base + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileW(path.c_str());
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                ::RemoveDirectoryW(path.c_str());
            else
                RemoveTree(path);
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(base.c_str());
}
