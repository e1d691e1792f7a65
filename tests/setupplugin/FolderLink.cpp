#include "FolderLink.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(20);
    }
    return true;
}

std::wstring Quoted(const std::wstring& text)
{
    return L"'" + text + L"'";
}

} // namespace

bool CFolderLink::IsLink(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::wstring CFolderLink::UnixPathOf(const std::wstring& path)
{
    using TUnixName = char*(CDECL*)(LPCWSTR);
    HMODULE hKernel = ::GetModuleHandleW(L"kernel32.dll");
    auto pUnixName =
        reinterpret_cast<TUnixName>(reinterpret_cast<void*>(::GetProcAddress(hKernel, "wine_get_unix_file_name")));
    if (pUnixName == nullptr) return std::wstring();
    char* pstrUnix = pUnixName(path.c_str());
    if (pstrUnix == nullptr) return std::wstring();
    int chars = ::MultiByteToWideChar(CP_UTF8, 0, pstrUnix, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(chars > 0 ? chars : 1));
    ::MultiByteToWideChar(CP_UTF8, 0, pstrUnix, -1, wide.data(), chars);
    ::HeapFree(::GetProcessHeap(), 0, pstrUnix);
    return wide.data();
}

// Wine starts a Unix program named by its path; its process cannot be
// waited for, so the callers wait for what it does. Wine hands back no handles
// for such a process: the process handle is null and the thread field holds a
// stray value, so nothing is closed then (closing that value closed whatever
// handle of the test's own had it, such as the job its next program was to be
// started in).
bool CFolderLink::RunUnix(const std::wstring& commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    return true;
}

bool CFolderLink::Make(const std::wstring& link, const std::wstring& target)
{
    const DWORD kAllowUnprivileged = 0x2;
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged) &&
        IsLink(link))
        return true;
    const std::wstring unixLink = UnixPathOf(link);
    const std::wstring unixTarget = UnixPathOf(target);
    if (unixLink.empty() || unixTarget.empty()) return false;
    // sh takes the quoted names whole, spaces and all.
    if (!RunUnix(L"/bin/sh -c \"ln -s " + Quoted(unixTarget) + L" " + Quoted(unixLink) + L"\"")) return false;
    return WaitUntil([&]() { return IsLink(link); }, 10000);
}

// Under Wine RemoveDirectoryW on a link removes the folder it leads to when
// that is empty, and leaves the link: there the host's rm removes it.
void CFolderLink::Remove(const std::wstring& link)
{
    if (!IsLink(link)) return;
    const std::wstring unixLink = UnixPathOf(link);
    if (unixLink.empty()) {
        ::RemoveDirectoryW(link.c_str());
        return;
    }
    if (!RunUnix(L"/bin/sh -c \"rm -f " + Quoted(unixLink) + L"\"")) return;
    WaitUntil([&]() { return !IsLink(link); }, 10000);
}

void CFolderLink::RemoveWindowsLinksUnder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        const bool bFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            if (bFolder)
                ::RemoveDirectoryW(path.c_str());
            else
                ::DeleteFileW(path.c_str());
        } else if (bFolder) {
            RemoveWindowsLinksUnder(path);
        }
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
}

bool CFolderLink::RemoveAllUnder(const std::wstring& folder)
{
    const std::wstring unixFolder = UnixPathOf(folder);
    if (unixFolder.empty()) {
        RemoveWindowsLinksUnder(folder);
        return true;
    }
    if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    // find neither follows links nor enters them; the mark says it has ended.
    const std::wstring mark = folder + L".links removed";
    const std::wstring unixMark = UnixPathOf(mark);
    ::DeleteFileW(mark.c_str());
    if (unixMark.empty() ||
        !RunUnix(L"/bin/sh -c \"find " + Quoted(unixFolder) + L" -type l -exec rm -f {} +; touch " + Quoted(unixMark) +
                 L"\""))
        return false;
    const bool bEnded =
        WaitUntil([&]() { return ::GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000);
    ::DeleteFileW(mark.c_str());
    return bEnded;
}
