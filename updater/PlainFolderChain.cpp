#include "PlainFolderChain.h"

namespace {

// The full form of `folder` with "." and ".." resolved and no trailing
// backslash; empty when it has none.
std::wstring FullFolder(const std::wstring& folder)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH * 2, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH * 2) return std::wstring();
    std::wstring full = buffer;
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

bool IsPlainAttributes(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

bool CPlainFolderChain::Hold(const std::wstring& installFolder, const std::wstring& folder)
{
    Release();
    const std::wstring install = FullFolder(installFolder);
    const std::wstring target = FullFolder(folder);
    // A drive's root keeps its backslash.
    const bool rooted = !install.empty() && install.back() == L'\\';
    if (install.empty() || target.size() < install.size() ||
        _wcsnicmp(target.c_str(), install.c_str(), install.size()) != 0 ||
        (!rooted && target.size() > install.size() && target[install.size()] != L'\\'))
        return false;
    // The installation's folder itself is where the program runs: it is held
    // but may be reached through a link of the user's.
    bool held = HoldOne(install, false);
    for (size_t at = install.size() + (rooted ? 0 : 1); held && at <= target.size(); ++at) {
        if (at == target.size() || target[at] == L'\\') held = HoldOne(target.substr(0, at), true);
    }
    if (!held) Release();
    return held;
}

// Opened first, then checked by its handle and by its name: the handle
// keeps what was checked in place, and the name still leads to it.
bool CPlainFolderChain::HoldOne(const std::wstring& path, bool mustBePlain)
{
    HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    m_held.push_back(folder);
    if (!mustBePlain) return true;
    BY_HANDLE_FILE_INFORMATION info = {};
    return GetFileInformationByHandle(folder, &info) && IsPlainAttributes(info.dwFileAttributes) &&
        IsPlainAttributes(GetFileAttributesW(path.c_str()));
}

void CPlainFolderChain::Release()
{
    for (HANDLE folder : m_held) CloseHandle(folder);
    m_held.clear();
}
