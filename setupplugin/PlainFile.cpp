#include "PlainFile.h"

#include <vector>

#include "FolderPath.h"
#include "InstallFolder.h"

namespace {

const DWORD kLongestPath = 32768;

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// The path the system resolves the file (or folder) itself to, and its
// attributes as the handle sees them; empty when it cannot be opened.
std::wstring CPlainFile::ResolvedPath(const std::wstring& path, DWORD& attributes)
{
    attributes = INVALID_FILE_ATTRIBUTES;
    HANDLE hFile =
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return std::wstring();
    BY_HANDLE_FILE_INFORMATION info = {};
    if (::GetFileInformationByHandle(hFile, &info)) attributes = info.dwFileAttributes;
    std::vector<wchar_t> resolved(kLongestPath);
    DWORD chars = ::GetFinalPathNameByHandleW(hFile, resolved.data(), kLongestPath, FILE_NAME_NORMALIZED);
    ::CloseHandle(hFile);
    return chars > 0 && chars < kLongestPath ? std::wstring(resolved.data(), chars) : std::wstring();
}

std::wstring CPlainFile::NameOf(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// Compared with the resolved path of the folder it lies in, so a folder on
// the way that is itself a link (a user's Documents under Wine) does not
// count against the file.
bool CPlainFile::IsPlain(const std::wstring& path)
{
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    const std::wstring resolved = ResolvedPath(path, attributes);
    if (resolved.empty() || attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return false;
    DWORD folderAttributes = INVALID_FILE_ATTRIBUTES;
    const std::wstring folder = ResolvedPath(CFolderPath::ParentOf(path), folderAttributes);
    if (folder.empty()) return false;
    const std::wstring expected = CFolderPath::WithoutTrailingBackslashes(folder) + L"\\" + NameOf(path);
    return _wcsicmp(resolved.c_str(), expected.c_str()) == 0;
}

bool CPlainFile::IsFileLink(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsPlain(path);
}

CPlainFile::TOutcome CPlainFile::Remove(const std::wstring& path, DWORD& error)
{
    error = ERROR_SUCCESS;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Gone;
    // Windows shows its own links as such and removes them as links.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            ::RemoveDirectoryW(path.c_str());
        else
            ::DeleteFileW(path.c_str());
        return Exists(path) ? LinkKept : Gone;
    }
    if (!IsPlain(path)) return Exists(path) ? LinkKept : Gone;
    const DWORD deleteError = ::DeleteFileW(path.c_str()) ? ERROR_SUCCESS : ::GetLastError();
    if (!Exists(path)) return Gone;
    error = WhyStillThere(path, deleteError);
    return Stuck;
}

DWORD CPlainFile::WhyStillThere(const std::wstring& path, DWORD deleteError)
{
    if (CInstallFolder::IsOnReadOnlyVolume(CFolderPath::ParentOf(path))) return ERROR_WRITE_PROTECT;
    if (deleteError != ERROR_SUCCESS) return deleteError;
    // Told it went, yet it is there: the volume took no change.
    return ERROR_WRITE_PROTECT;
}
