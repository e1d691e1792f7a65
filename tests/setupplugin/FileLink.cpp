/*
 * Makes and removes links to files for the tests. It tries CreateSymbolicLinkW first and otherwise
 * runs ln or rm in the host's shell through CFolderLink::RunUnix. Such a host process gives no
 * handle to wait on, so RunUnixAndWait appends a touch of a per-process mark file in the temp
 * folder and polls until that file appears. Make accepts a link only when LeadsTo confirms that
 * opening it reaches the target's final path.
 */
#include "FileLink.h"

#include <windows.h>

#include <vector>

#include "FolderLink.h"

namespace {

const DWORD kHostCommandMs = 10000;

std::wstring Quoted(const std::wstring& text)
{
    return L"'" + text + L"'";
}

std::wstring MarkPath()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"lumora_link_done." + std::to_wstring(::GetCurrentProcessId());
}

} // namespace

// Wine hands back no handle for a Unix process: the mark file says it ran.
bool CFileLink::RunUnixAndWait(const std::wstring& command)
{
    // A mark left by an earlier call is deleted first, so it is not taken as the end of this
    // command.
    const std::wstring mark = MarkPath();
    ::DeleteFileW(mark.c_str());
    const std::wstring unixMark = CFolderLink::UnixPathOf(mark);
    if (unixMark.empty()) return false;
    // The touch follows a semicolon, so it runs whether the command succeeded or not. The mark
    // says only that the command ended, and callers check the outcome themselves.
    if (!CFolderLink::RunUnix(L"/bin/sh -c \"" + command + L"; touch " + Quoted(unixMark) + L"\"")) return false;
    // Polls every 20 ms for up to kHostCommandMs (10 s). On a timeout the mark is left in place,
    // and the next call deletes it.
    const ULONGLONG deadline = ::GetTickCount64() + kHostCommandMs;
    while (::GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(20);
    }
    ::DeleteFileW(mark.c_str());
    return true;
}

std::wstring CFileLink::ResolvedPath(const std::wstring& path)
{
    HANDLE hFile =
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return std::wstring();
    std::vector<wchar_t> resolved(32768);
    DWORD chars = ::GetFinalPathNameByHandleW(hFile, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    ::CloseHandle(hFile);
    return chars > 0 && chars < resolved.size() ? std::wstring(resolved.data(), chars) : std::wstring();
}

bool CFileLink::LeadsTo(const std::wstring& link, const std::wstring& target)
{
    const std::wstring resolved = ResolvedPath(link);
    return !resolved.empty() && _wcsicmp(resolved.c_str(), ResolvedPath(target).c_str()) == 0 &&
        _wcsicmp(resolved.c_str(), (L"\\\\?\\" + link).c_str()) != 0;
}

bool CFileLink::Make(const std::wstring& link, const std::wstring& target)
{
    const DWORD kAllowUnprivileged = 0x2;
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), kAllowUnprivileged) && LeadsTo(link, target)) return true;
    const std::wstring unixLink = CFolderLink::UnixPathOf(link);
    const std::wstring unixTarget = CFolderLink::UnixPathOf(target);
    if (unixLink.empty() || unixTarget.empty()) return false;
    return RunUnixAndWait(L"ln -s " + Quoted(unixTarget) + L" " + Quoted(unixLink)) && LeadsTo(link, target);
}

void CFileLink::Remove(const std::wstring& link)
{
    const std::wstring unixLink = CFolderLink::UnixPathOf(link);
    if (unixLink.empty()) return;
    // Only a link goes: a plain file of that name is left to its owner.
    RunUnixAndWait(L"[ -L " + Quoted(unixLink) + L" ] && rm -f " + Quoted(unixLink));
}
