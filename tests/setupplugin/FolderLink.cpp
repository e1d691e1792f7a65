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

void CFolderLink::Remove(const std::wstring& link)
{
    if (!IsLink(link)) return;
    if (::RemoveDirectoryW(link.c_str()) && !IsLink(link)) return;
    const std::wstring unixLink = UnixPathOf(link);
    if (unixLink.empty() || !RunUnix(L"/bin/sh -c \"rm -f " + Quoted(unixLink) + L"\"")) return;
    WaitUntil([&]() { return !IsLink(link); }, 10000);
}
