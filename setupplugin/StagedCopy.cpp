/*
 * Copies one unpacked file into the target and reports failures as sentences for the failure page,
 * with an empty string meaning success. Copy first checks that the source still exists and that
 * the target is not a file link, then copies over any existing target. On a failed copy it removes
 * whatever was written and maps the error through ReasonFor. WhyUnwritable explains a failed
 * folder by checking, in order, its room, a read-only volume, whether any part of it exists, and
 * finally the error a probe file there is refused with.
 */
#include "StagedCopy.h"

#include "InstallFolder.h"
#include "PlainFile.h"
#include "RoomCheck.h"

std::wstring CStagedCopy::Copy(const std::wstring& source, const std::wstring& target)
{
    // A missing source is reported before anything is written to the target.
    if (::GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES)
        return L"安装程序的临时文件已丢失：" + source + L"。请重新运行安装程序。";
    // A copy over a link writes into the file it points to.
    if (CPlainFile::IsFileLink(target))
        return L"无法写入 " + target + L"：该文件是指向其他位置的链接。请删除该链接后重新安装。";
    if (::CopyFileW(source.c_str(), target.c_str(), FALSE)) return std::wstring();
    // The error is read before DeleteFileW, which could overwrite it.
    DWORD error = ::GetLastError();
    ::DeleteFileW(target.c_str());
    return ReasonFor(error, target);
}

std::wstring CStagedCopy::ReasonFor(DWORD error, const std::wstring& target)
{
    // Codes outside these cases get the generic sentence.
    switch (error) {
    case ERROR_WRITE_PROTECT: return L"无法写入 " + target + L"：该磁盘是只读的。请选择其他目录。";
    case ERROR_ACCESS_DENIED:
        return L"无法写入 " + target + L"：没有写入该目录的权限。请选择其他目录，或以管理员身份运行安装程序。";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return L"磁盘空间不足，无法写入 " + target + L"。请选择其他目录。";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return L"无法写入 " + target + L"：文件正被其他程序使用。";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return L"无法写入 " + target + L"：安装目录已不存在或无法访问。";
    default: return L"无法写入 " + target + L"：该位置已无法写入。请选择其他目录。";
    }
}

std::wstring CStagedCopy::WhyUnwritable(const std::wstring& folder, ULONGLONG requiredBytes)
{
    ULONGLONG freeBytes = 0;
    // This uses the same rule as CRoomCheck::Judge: free bytes not above requiredBytes means full.
    // A failed query falls through to the next checks.
    if (CRoomCheck::QueryFreeBytes(folder, freeBytes) && freeBytes <= requiredBytes)
        return ReasonFor(ERROR_DISK_FULL, folder);
    if (CInstallFolder::IsOnReadOnlyVolume(folder)) return ReasonFor(ERROR_WRITE_PROTECT, folder);
    const std::wstring existing = CInstallFolder::NearestExisting(folder);
    if (existing.empty()) return ReasonFor(ERROR_PATH_NOT_FOUND, folder);
    const std::wstring probe = existing + L"\\~lumora.probe";
    // CREATE_NEW never opens an existing file, and delete-on-close removes the probe when its
    // handle closes.
    HANDLE hProbe = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hProbe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(hProbe);
        // The probe could be written, so the folder is reported as lacking room.
        return ReasonFor(ERROR_DISK_FULL, folder);
    }
    DWORD error = ::GetLastError();
    // An existing probe name is reported as an access denial.
    return ReasonFor(error == ERROR_FILE_EXISTS ? ERROR_ACCESS_DENIED : error, folder);
}
