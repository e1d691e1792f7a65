/*
 * Builds paths to files beside the running program from its module file name, cutting that name at
 * its last separator.
 */
#include "AppPaths.h"

#include <windows.h>

#include "ProgramGlobals.h"

std::wstring GetAppDirectory()
{
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring full(path, n);
    size_t slash = full.rfind(L'\\');
    if (slash == std::wstring::npos) return std::wstring();
    return full.substr(0, slash + 1);
}

std::wstring SiblingPath(const std::wstring& modulePath, const std::wstring& fileName)
{
    // Either slash counts: "C:\\a\\x.exe" with "s.ini" gives "C:\\a\\s.ini", and a path with no
    // separator gives "s.ini" alone.
    size_t slash = modulePath.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return fileName;
    return modulePath.substr(0, slash + 1) + fileName;
}

std::wstring ProgramFilePath(const wchar_t* fileName)
{
    if (ModulePath) return SiblingPath(ModulePath, fileName);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return SiblingPath(path, fileName);
}
