/*
 * Decides where an install goes and whether it may go there. Resolve normalises the chosen folder.
 * When that folder is a root, a system or user place, or holds other files, FreeChildOf walks to
 * the first "Lumora" child that IsOwnFolder accepts. Refusal then applies the same tests to the
 * final folder and adds a volume read-only check and a real write probe. Both are made at
 * NearestExisting, because the target may not exist yet. TakeOwnSubfolder and TakeOwnFile remove
 * links from the paths the install writes through, and every check reads the disk at call time.
 */
#include "InstallFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "FolderPath.h"
#include "PlainFile.h"
#include "ProgramContract.h"

namespace {

std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // A failed lookup, such as a folder this system lacks, gives an empty string, which SameFolder
    // never matches.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR pstrPath = nullptr;
    std::wstring path;
    // The path is freed whatever the result, and CoTaskMemFree accepts null.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &pstrPath)) && pstrPath != nullptr) path = pstrPath;
    ::CoTaskMemFree(pstrPath);
    return path;
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    // The comparison ignores case, as the file system's names do. Empty strings never match, so a
    // place the shell did not name matches no folder.
    return !a.empty() && !b.empty() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// What an uninstall of ours leaves in the folder on purpose: the user's choice
// of portal, which a later install of the same folder uses again.
const wchar_t* const kUninstallLeftovers[] = { L"portal.ini" };

bool IsUninstallLeftover(const WIN32_FIND_DATAW& found)
{
    // Only a plain file counts; a folder or a link with a leftover's name is not something the
    // uninstall left.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return false;
    for (const wchar_t* pstrName : kUninstallLeftovers) {
        if (_wcsicmp(found.cFileName, pstrName) == 0) return true;
    }
    return false;
}

} // namespace

bool CInstallFolder::IsDirectory(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CInstallFolder::IsEmptyFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be listed counts as empty here, whereas HoldsOnlyUninstallLeftovers
    // counts the same folder as not ours.
    if (hFind == INVALID_HANDLE_VALUE) return true;
    bool bEmpty = true;
    do {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) bEmpty = false;
    } while (bEmpty && ::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return bEmpty;
}

bool CInstallFolder::HoldsOnlyUninstallLeftovers(const std::wstring& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return false;
    bool bOnly = true;
    do {
        // A continue in a do-while goes to the condition, so the loop still advances past "." and
        // "..".
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
        if (!IsUninstallLeftover(found)) bOnly = false;
    } while (bOnly && ::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return bOnly;
}

bool CInstallFolder::IsOwnFolder(const std::wstring& folder)
{
    DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        // A folder that does not exist is ours to create; any other error, such as denied access
        // or a bad name, counts against it.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    // A link leads out of the folder: what lies behind it is not ours to judge.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
    // For example, a folder holding only portal.ini, or one holding the main program, is ours; one
    // with a user's document beside them is not.
    return IsEmptyFolder(folder) || HoldsInstallation(folder) || HoldsOnlyUninstallLeftovers(folder);
}

// "Lumora", then "Lumora 2", "Lumora 3": the first that is Lumora's.
std::wstring CInstallFolder::FreeChildOf(const std::wstring& folder)
{
    // A root such as "C:\" already ends in a backslash, so adding another would give a doubled one
    // before the child's name.
    const std::wstring base = ::PathIsRootW(folder.c_str()) ? folder : folder + L"\\";
    for (int i = 1; i <= kMaxOwnChildren; i++) {
        std::wstring child = base + kOwnFolderName;
        // i = 1 gives "Lumora", i = 2 gives "Lumora 2", and so on up to kMaxOwnChildren.
        if (i > 1) child += L" " + std::to_wstring(i);
        if (IsOwnFolder(child)) return child;
    }
    // When every child is taken, the folder comes back unchanged. Refusal then refuses it for the
    // same reasons Resolve rejected it.
    return folder;
}

// A file made and gone at once in the nearest existing folder of the target.
DWORD CInstallFolder::ProbeWrite(const std::wstring& folder)
{
    const std::wstring existing = NearestExisting(folder);
    if (existing.empty()) return ERROR_PATH_NOT_FOUND;
    // With "D:\" as the nearest existing folder no backslash is added, giving
    // "D:\~lumora.probe.<pid>"; with "D:\Games" one is added. The process id keeps two running
    // installers from sharing a probe name.
    const std::wstring probe = CFolderPath::WithoutTrailingBackslashesDriveAsRoot(existing) +
        (::PathIsRootW(existing.c_str()) ? L"" : L"\\") + L"~lumora.probe." + std::to_wstring(::GetCurrentProcessId());
    // CREATE_NEW fails rather than open a file already there, and delete-on-close removes the
    // probe as the handle closes, so nothing stays behind.
    HANDLE hProbe = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hProbe == INVALID_HANDLE_VALUE) return ::GetLastError();
    ::CloseHandle(hProbe);
    return ERROR_SUCCESS;
}

std::wstring CInstallFolder::TakeOwnSubfolder(const std::wstring& folder, const std::wstring& relative)
{
    const std::wstring base = CFolderPath::WithoutTrailingBackslashesDriveAsRoot(folder);
    std::wstring path = base;
    size_t start = 0;
    // Walks relative one part at a time: "bin\data" checks base\bin, then base\bin\data. Empty
    // parts from doubled or trailing backslashes are skipped.
    while (start < relative.size()) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos) end = relative.size();
        if (end > start) {
            path += L"\\" + relative.substr(start, end - start);
            DWORD attributes = ::GetFileAttributesW(path.c_str());
            bool bLink = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // A directory link is removed with RemoveDirectoryW, which removes the link itself; a
            // file link is deleted. The two calls' results are not checked here.
            if (bLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) ::RemoveDirectoryW(path.c_str());
            if (bLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ::DeleteFileW(path.c_str());
            // The attributes are read again because the removal may have failed; a link still
            // there is refused. A part that does not exist yet passes, and the install creates it
            // later.
            attributes = ::GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                return L"无法安装到 " + base + L"：" + path +
                    L" 是指向其他位置的链接，无法删除。请删除该链接或选择其他目录。";
        }
        start = end + 1;
    }
    return std::wstring();
}

// Moving a link aside under Wine moves the file it points to, which the
// removal of the replaced files would then delete.
std::wstring CInstallFolder::TakeOwnFile(const std::wstring& folder, const std::wstring& relative)
{
    const std::wstring base = CFolderPath::WithoutTrailingBackslashesDriveAsRoot(folder);
    const std::wstring path = base + (::PathIsRootW(base.c_str()) ? L"" : L"\\") + relative;
    DWORD ignored = ERROR_SUCCESS;
    // A path that is not a link passes, and so does a link CPlainFile reports gone; the error
    // Remove fills in is not used.
    if (!CPlainFile::IsFileLink(path) || CPlainFile::Remove(path, ignored) == CPlainFile::Gone) return std::wstring();
    return L"无法安装到 " + base + L"：" + path + L" 是指向其他位置的链接，无法删除。请删除该链接或选择其他目录。";
}

bool CInstallFolder::IsOnReadOnlyVolume(const std::wstring& folder)
{
    const std::wstring existing = NearestExisting(folder);
    // When no part of the path exists, for example a drive that is gone, the volume cannot be
    // asked, and the answer is that it is not read-only.
    if (existing.empty()) return false;
    wchar_t volume[MAX_PATH] = {};
    if (!::GetVolumePathNameW(existing.c_str(), volume, MAX_PATH)) return false;
    DWORD flags = 0;
    if (!::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

std::wstring CInstallFolder::Refusal(const std::wstring& folder)
{
    if (folder.empty()) return L"请选择安装目录。";
    const std::wstring own = CFolderPath::WithoutTrailingBackslashesDriveAsRoot(folder);
    // These are the same tests Resolve applies. A folder Resolve kept passes them, while the
    // folder it fell back to after every child was taken fails them.
    if (::PathIsRootW(own.c_str()) || IsSystemPlace(own) || !IsOwnFolder(own))
        return L"无法安装到 " + own + L"：该目录中已有其他文件。请选择其他目录。";
    if (IsOnReadOnlyVolume(own)) return L"无法安装到 " + own + L"：该磁盘是只读的。请选择其他目录。";
    // The volume may not say it is read-only (Wine's do not): a folder that
    // takes no file is refused before the install tries.
    switch (ProbeWrite(own)) {
    case ERROR_SUCCESS: return std::wstring();
    case ERROR_WRITE_PROTECT: return L"无法安装到 " + own + L"：该磁盘是只读的。请选择其他目录。";
    case ERROR_ACCESS_DENIED: return L"无法安装到 " + own + L"：该位置无法写入（只读或没有权限）。请选择其他目录。";
    // Other probe errors, such as a missing path, do not refuse the folder here.
    default: return std::wstring();
    }
}

bool CInstallFolder::HoldsInstallation(const std::wstring& folder)
{
    // Either file, when it is a plain file, marks the folder as Lumora's, so an install stopped
    // after only the main program arrived is still recognised.
    for (const wchar_t* pstrName : { ProgramContract::kMainProgram, ProgramContract::kInstalledListFile }) {
        DWORD attributes = ::GetFileAttributesW((folder + L"\\" + pstrName).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
    }
    return false;
}

// The Windows folder, Program Files itself, the folder of the users' profiles,
// any profile in it, and every folder the shell names for a user or for all
// of them (Documents, Desktop, Downloads ...): a folder that is a place of
// its own, whose uninstall would otherwise take it with the program.
bool CInstallFolder::IsSystemPlace(const std::wstring& folder)
{
    // This is the parent of the current user's profile, e.g. "C:\Users" for "C:\Users\someone".
    const std::wstring profiles = CFolderPath::ParentOf(ShellFolder(CSIDL_PROFILE));
    std::vector<std::wstring> places = ShellPlaces();
    places.push_back(profiles);
    for (const std::wstring& place : places) {
        // Each place is normalised the same way the folder was, so "C:\Windows\" and "c:\windows"
        // match.
        if (SameFolder(folder, CFolderPath::WithoutTrailingBackslashesDriveAsRoot(place))) return true;
    }
    // Any direct child of the profiles folder counts as a profile, not only the current user's.
    return SameFolder(CFolderPath::ParentOf(folder), profiles);
}

std::vector<std::wstring> CInstallFolder::ShellPlaces()
{
    static const int kShellFolders[] = {
        CSIDL_WINDOWS,
        CSIDL_SYSTEM,
        CSIDL_SYSTEMX86,
        CSIDL_PROGRAM_FILES,
        CSIDL_PROGRAM_FILESX86,
        CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86,
        CSIDL_PROFILE,
        CSIDL_PERSONAL,
        CSIDL_DESKTOPDIRECTORY,
        CSIDL_MYMUSIC,
        CSIDL_MYPICTURES,
        CSIDL_MYVIDEO,
        CSIDL_FAVORITES,
        CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA,
        CSIDL_TEMPLATES,
        CSIDL_STARTMENU,
        CSIDL_PROGRAMS,
        CSIDL_STARTUP,
        CSIDL_SENDTO,
        CSIDL_RECENT,
        CSIDL_NETHOOD,
        CSIDL_PRINTHOOD,
        CSIDL_COOKIES,
        CSIDL_HISTORY,
        CSIDL_INTERNET_CACHE,
        CSIDL_CDBURN_AREA,
        CSIDL_ADMINTOOLS,
        CSIDL_FONTS,
        CSIDL_COMMON_DOCUMENTS,
        CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_COMMON_MUSIC,
        CSIDL_COMMON_PICTURES,
        CSIDL_COMMON_VIDEO,
        CSIDL_COMMON_APPDATA,
        CSIDL_COMMON_STARTMENU,
        CSIDL_COMMON_PROGRAMS,
        CSIDL_COMMON_STARTUP,
        CSIDL_COMMON_TEMPLATES,
        CSIDL_COMMON_FAVORITES,
        CSIDL_COMMON_ADMINTOOLS,
    };
    // Named by the shell only as known folders, without a number of their own.
    static const KNOWNFOLDERID* const kKnownFolders[] = {
        &FOLDERID_Downloads, &FOLDERID_PublicDownloads, &FOLDERID_SavedGames, &FOLDERID_Contacts,
        &FOLDERID_Links,     &FOLDERID_SavedSearches,   &FOLDERID_Public,     &FOLDERID_UserProfiles,
    };
    std::vector<std::wstring> places;
    // Every entry is pushed, empty ones included; SameFolder ignores the empty ones.
    for (int csidl : kShellFolders) places.push_back(ShellFolder(csidl));
    for (const KNOWNFOLDERID* pId : kKnownFolders) places.push_back(KnownFolder(*pId));
    return places;
}

std::wstring CInstallFolder::Resolve(const std::wstring& chosen)
{
    if (chosen.empty()) return chosen;
    std::wstring folder = CFolderPath::WithoutTrailingBackslashesDriveAsRoot(chosen);
    // Choosing "D:\" gives "D:\Lumora", or the first numbered child that is ours, while choosing a
    // missing "D:\Apps\New" keeps it as it is.
    if (::PathIsRootW(folder.c_str()) || IsSystemPlace(folder) || !IsOwnFolder(folder)) return FreeChildOf(folder);
    return folder;
}

std::wstring CInstallFolder::NearestExisting(const std::wstring& path)
{
    std::wstring folder = path;
    while (!folder.empty()) {
        if (IsDirectory(folder)) return folder;
        size_t cut = folder.find_last_of(L'\\');
        if (cut == std::wstring::npos) break;
        // At "C:\x" the cut falls at index 2, and keeping that backslash gives "C:\" rather than
        // "C:", which would name the drive's current folder.
        bool bDriveRoot = cut == 2 && folder[1] == L':';
        // At a missing "C:\" itself, erasing from cut + 1 would change nothing and the loop would
        // never end, so the walk stops there.
        if (bDriveRoot && folder.size() == 3) break;
        folder.erase(bDriveRoot ? cut + 1 : cut);
    }
    return std::wstring();
}
