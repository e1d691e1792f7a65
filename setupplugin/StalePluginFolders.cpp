/*
 * Removes plug-in folders that earlier runs left in a temp folder. RemoveFrom lists the temp
 * entries matching ns*.tmp and keeps the real folders whose names pass IsPluginFolderName. It
 * collects them all before removing any, so the find enumeration is not disturbed. It skips the
 * running plug-in's own folder, found through OwnFolder, and hands each other folder to
 * RemoveIfLeft. That step acts only when the folder's plug-in can be opened exclusively through
 * OpenUnused. It then removes the known files and the payload tree, deletes the plug-in through
 * that same handle with DeleteOpened, and removes the folder if it is now empty.
 */
#include "StalePluginFolders.h"

#include <cwctype>
#include <vector>

#include "FolderPath.h"
#include "PlainFile.h"
#include "UninstallCleaner.h"

namespace {

const wchar_t kPluginName[] = L"LumoraPlugin.dll";
// What the script puts there besides the plug-in: the setup skin, the list of
// program files the uninstaller writes, and the folder each file is unpacked
// into on its way.
const wchar_t* const kOwnFiles[] = { L"lumora_setup_skin.sk", L"known.list" };
const wchar_t kPayloadFolder[] = L"payload";

bool IsLink(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsPlainFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(attributes);
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return _wcsicmp(CFolderPath::WithoutTrailingBackslashes(a).c_str(),
                    CFolderPath::WithoutTrailingBackslashes(b).c_str()) == 0;
}

} // namespace

// "ns", the letter the installer adds, the unique number in hexadecimal
// (Windows writes four digits, Wine as few as the number needs) and ".tmp".
bool CStalePluginFolders::IsPluginFolderName(const std::wstring& name)
{
    const size_t kPrefix = 3;
    const size_t kSuffix = 4;
    const size_t kMostDigits = 4;
    // Lengths run from 8 to 11. For example, "nsa1B2.tmp" has 10 characters: the prefix "nsa", the
    // hex digits "1B2" and the suffix ".tmp".
    if (name.size() < kPrefix + 1 + kSuffix || name.size() > kPrefix + kMostDigits + kSuffix) return false;
    // Case is ignored, and the third character may be any letter.
    if (_wcsnicmp(name.c_str(), L"ns", 2) != 0 || !std::iswalpha(name[2])) return false;
    if (_wcsicmp(name.c_str() + name.size() - kSuffix, L".tmp") != 0) return false;
    // Every character between the prefix and the suffix must be a hex digit, and at least one must
    // be there.
    for (size_t i = kPrefix; i < name.size() - kSuffix; i++) {
        if (!std::iswxdigit(name[i])) return false;
    }
    return true;
}

std::wstring CStalePluginFolders::OwnFolder(HMODULE hModule)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // When the buffer is too small, GetModuleFileNameW fills it and returns its size, so only
        // a shorter count means the path is whole. Otherwise the buffer doubles, from 260 to 520
        // and onward.
        DWORD chars = ::GetModuleFileNameW(hModule, path.data(), static_cast<DWORD>(path.size()));
        // A failure returns an empty string, and RemoveFrom then excludes no folder.
        if (chars == 0) return std::wstring();
        if (chars < path.size()) return CFolderPath::ParentOf(std::wstring(path.data(), chars));
        path.resize(path.size() * 2);
    }
}

void CStalePluginFolders::RemoveFrom(const std::wstring& tempFolder, const std::wstring& ownFolder)
{
    const std::wstring temp = CFolderPath::WithoutTrailingBackslashes(tempFolder);
    // The temp folder must itself be a real folder, not a link.
    if (temp.empty() || !IsPlainFolder(::GetFileAttributesW(temp.c_str()))) return;
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found = {};
    // The wildcard is only a coarse filter; IsPluginFolderName gives the exact rule.
    HANDLE hFind = ::FindFirstFileW((temp + L"\\ns*.tmp").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        // Junctions and other reparse points are skipped, so removal does not follow them out of
        // the temp folder.
        if (!IsPluginFolderName(found.cFileName) || !IsPlainFolder(found.dwFileAttributes)) continue;
        folders.push_back(temp + L"\\" + found.cFileName);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    for (const std::wstring& folder : folders) {
        // SameFolder ignores case and trailing backslashes.
        if (!ownFolder.empty() && SameFolder(folder, ownFolder)) continue;
        RemoveIfLeft(folder);
    }
}

void CStalePluginFolders::RemoveIfLeft(const std::wstring& folder)
{
    const std::wstring plugin = folder + L"\\" + kPluginName;
    if (!CPlainFile::IsPlain(plugin)) return;
    // The handle is held through every removal below, which keeps others from opening the plug-in
    // in the meantime.
    HANDLE hPlugin = OpenUnused(plugin);
    if (hPlugin == INVALID_HANDLE_VALUE) return;
    DWORD ignored = ERROR_SUCCESS;
    // A file that cannot be removed does not stop the cleanup.
    for (const wchar_t* pstrName : kOwnFiles) CPlainFile::Remove(folder + L"\\" + pstrName, ignored);
    const std::wstring payload = folder + L"\\" + kPayloadFolder;
    if (IsPlainFolder(::GetFileAttributesW(payload.c_str()))) CUninstallCleaner::RemoveTree(payload);
    // This must come before RemoveDirectoryW, because the folder can only go once the plug-in is
    // gone.
    DeleteOpened(hPlugin);
    // Anything else in it is not ours: the folder then stays with it.
    ::RemoveDirectoryW(folder.c_str());
}

HANDLE CStalePluginFolders::OpenUnused(const std::wstring& plugin)
{
    // Share mode 0 with write and delete access fails while the file is open elsewhere, which
    // leaves a folder that is still in use. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not
    // its target.
    HANDLE hFile = ::CreateFileW(plugin.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return hFile;
    BY_HANDLE_FILE_INFORMATION info = {};
    // Directories and reparse points are rejected after opening, so only a plain file goes on to
    // deletion.
    if (!::GetFileInformationByHandle(hFile, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        ::CloseHandle(hFile);
        return INVALID_HANDLE_VALUE;
    }
    return hFile;
}

void CStalePluginFolders::DeleteOpened(HANDLE hFile)
{
    // Deleting through the open handle removes the file that was checked, not whatever holds that
    // name later. The file goes when the handle closes.
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(hFile, FileDispositionInfo, &disposition, sizeof(disposition));
    ::CloseHandle(hFile);
}
