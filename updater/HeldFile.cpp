/*
 * Opens a file sharing only reading and with DELETE access, keeps the handle only if the file is a
 * plain file whose hash matches the expected digest, then renames or deletes it through that same
 * handle. Moving a CHeldFile transfers the handle and path, and the source is left holding
 * nothing.
 */
#include "HeldFile.h"

#include <cstring>
#include <vector>

CHeldFile::CHeldFile(CHeldFile&& other) noexcept : m_file(other.m_file), m_path(std::move(other.m_path))
{
    // The source is marked empty so its destructor's Close does not close the handle this object
    // now owns.
    other.m_file = INVALID_HANDLE_VALUE;
}

CHeldFile& CHeldFile::operator=(CHeldFile&& other) noexcept
{
    // Without this guard, a self-move would close the handle and then copy back the invalid value.
    if (this != &other) {
        Close();
        m_file = other.m_file;
        m_path = std::move(other.m_path);
        other.m_file = INVALID_HANDLE_VALUE;
    }
    return *this;
}

bool CHeldFile::OpenMatching(const std::wstring& path, const FileDigest& digest)
{
    Close();
    // An empty expected hash is refused before any file is opened, so nothing is held.
    if (digest.sha256.empty()) return false;
    // Reading may be shared (a starting process reads its file); writing,
    // renaming and deleting may not. A link is not followed to another file.
    m_file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    m_path = path;
    FileDigest found;
    BY_HANDLE_FILE_INFORMATION info = {};
    // The link itself was opened rather than its target, so a reparse point or directory fails
    // here instead of being hashed.
    bool plain = GetFileInformationByHandle(m_file, &info) &&
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (!plain || !ComputeHandleDigest(m_file, found) || !(found == digest)) {
        Close();
        return false;
    }
    return true;
}

bool CHeldFile::MoveTo(const std::wstring& target)
{
    if (!IsHeld()) return false;
    wchar_t full[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameW(target.c_str(), MAX_PATH * 2, full, nullptr);
    // GetFullPathNameW returns 0 on failure, or the size it needs when the buffer is too small, so
    // both cases are refused.
    if (length == 0 || length >= MAX_PATH * 2) return false;
    // The rename takes the system's own form of the path.
    const std::wstring name = std::wstring(L"\\??\\") + full;
    // FILE_RENAME_INFO already holds one character of FileName, so this buffer fits the name;
    // FileNameLength gives its length, so no terminator is needed.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    memcpy(rename->FileName, name.c_str(), name.size() * sizeof(wchar_t));
    if (!SetFileInformationByHandle(m_file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return false;
    m_path = full;
    return true;
}

bool CHeldFile::Delete()
{
    if (!IsHeld()) return false;
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    const bool deleted = SetFileInformationByHandle(m_file, FileDispositionInfo, &disposition, sizeof(disposition));
    // The deletion is only marked on the handle; the file goes once this handle is closed.
    Close();
    return deleted;
}

void CHeldFile::Close()
{
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}
