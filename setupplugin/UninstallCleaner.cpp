/*
 * Removes an installation in a fixed order. First go the files the installer's list names, merged
 * with the known list, and their copies in the work folders. Then goes what the programs make:
 * state files, crash dumps, interrupted downloads and the engine profile. Then every folder
 * touched is tried, deepest first, and finally the installation folder itself. Listed and
 * program-made files go through RemoveOwnFile, which refuses paths that cross a link and records
 * the first failure and how many failed. The getters report results only after Run.
 */
#include "UninstallCleaner.h"

#include <algorithm>

#include "FolderPath.h"
#include "InstallFolder.h"
#include "PlainFile.h"
#include "ProgramContract.h"

namespace {

using namespace ProgramContract;

// A manifest an earlier updater kept beside the programs, where today's keeps
// it in its cache folder.
const wchar_t* const kEarlierProgramMadeFiles[] = { kManifestFile };
// The installer's own work folders, where an interrupted install leaves files
// of its list.
const wchar_t* const kWorkFolders[] = { kNewFilesFolder, kOldFilesFolder };
// Folders the programs make; they go once nothing is left in them.
const wchar_t* const kProgramFolders[] = { L"skin", L"html", kCacheFolder, kLogFolder, L"plugins" };
// A list file of this size or more, or an empty one, yields no lines.
const size_t kMaxListBytes = 1 << 20;

bool IsLink(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is excluded first; otherwise a missing path
    // would look like a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link (symbolic link, junction, mount point) goes as a link: its target,
// which may be anywhere, is never entered.
void RemoveLink(const std::wstring& path, DWORD attributes)
{
    DWORD ignored = ERROR_SUCCESS;
    // RemoveDirectoryW on a directory link removes the link and leaves its target's contents
    // alone; failures are ignored here.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ::RemoveDirectoryW(path.c_str());
    else
        CPlainFile::Remove(path, ignored);
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

} // namespace

CUninstallCleaner::CUninstallCleaner(const std::wstring& folder, const std::wstring& leftForLater,
                                     const std::wstring& knownList)
    : m_folder(CFolderPath::WithoutTrailingBackslashes(folder)), m_leftForLater(leftForLater), m_knownList(knownList),
      m_stuckError(ERROR_SUCCESS), m_stuckCount(0), m_bFolderKept(false)
{ }

void CUninstallCleaner::Run()
{
    RemoveInstalledFiles();
    RemoveProgramMadeFiles();
    RemoveEmptyFolders();
    ::RemoveDirectoryW(m_folder.c_str());
    // The folder counts as kept only when it still exists and holds something other than the
    // running uninstaller's file, which goes after that uninstaller ends.
    m_bFolderKept = ::GetFileAttributesW(m_folder.c_str()) != INVALID_FILE_ATTRIBUTES && !HoldsOnlyLeftForLater();
}

// The folder goes with the running uninstaller's file when nothing else is in it.
bool CUninstallCleaner::HoldsOnlyLeftForLater() const
{
    if (m_leftForLater.empty()) return false;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((m_folder + L"\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return false;
    bool bOnly = true;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (_wcsicmp(name.c_str(), m_leftForLater.c_str()) != 0) bOnly = false;
    } while (bOnly && ::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return bOnly;
}

bool CUninstallCleaner::IsSafeRelativePath(const std::wstring& path)
{
    if (path.empty() || path.size() >= MAX_PATH) return false;
    // Rejects a leading separator and any colon, which covers drive letters and stream names, as
    // well as forward slashes and wildcard or quote characters.
    if (path[0] == L'\\' || path[0] == L'/' || path.find(L':') != std::wstring::npos) return false;
    if (path.find(L'/') != std::wstring::npos || path.find_first_of(L"*?\"<>|") != std::wstring::npos) return false;
    size_t start = 0;
    // Splits on backslashes: "bin\\x.dll" passes, while "bin\\..\\x.dll", a doubled backslash or a
    // trailing one fails on an empty or dot part.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring part = path.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        start = end + 1;
    }
    return true;
}

bool CUninstallCleaner::IsCrashDumpName(const std::wstring& name)
{
    static const wchar_t kShape[] = L"0000-00-00 000000.dmp";
    if (name.size() != wcslen(kShape)) return false;
    for (size_t i = 0; i < name.size(); i++) {
        bool bDigit = name[i] >= L'0' && name[i] <= L'9';
        // A '0' in the shape takes any digit, and every other character must equal the shape's
        // after lower-casing, so ".DMP" matches.
        if (kShape[i] == L'0' ? !bDigit : towlower(name[i]) != kShape[i]) return false;
    }
    return true;
}

std::vector<std::wstring> CUninstallCleaner::ReadList(const std::wstring& path)
{
    std::vector<std::wstring> lines;
    if (path.empty()) return lines;
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return lines;
    LARGE_INTEGER size = {};
    std::wstring text;
    // An odd byte count drops its last byte, and a failed read leaves no text.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < static_cast<LONGLONG>(kMaxListBytes)) {
        text.resize(static_cast<size_t>(size.QuadPart) / sizeof(wchar_t));
        DWORD read = 0;
        if (!::ReadFile(hFile, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr))
            text.clear();
        text.resize(read / sizeof(wchar_t));
    }
    ::CloseHandle(hFile);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    size_t start = 0;
    while (start < text.size()) {
        // CR and LF each end a line; the empty line between them in "\r\n" is then dropped by
        // IsSafeRelativePath, like any unsafe line.
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (IsSafeRelativePath(line)) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The list itself is one of the files it names, and it goes last: an uninstall
// that stops on a file in use can be run again.
void CUninstallCleaner::RemoveInstalledFiles()
{
    std::vector<std::wstring> listed = ReadList(m_folder + L"\\" + kInstalledListFile);
    for (const std::wstring& known : ReadList(m_knownList)) {
        if (std::find(listed.begin(), listed.end(), known) == listed.end()) listed.push_back(known);
    }
    for (const std::wstring& relative : listed) {
        // The list is kept for the end, and the running uninstaller's own file cannot go while it
        // runs.
        if (_wcsicmp(relative.c_str(), kInstalledListFile) == 0) continue;
        if (_wcsicmp(relative.c_str(), m_leftForLater.c_str()) == 0) continue;
        RemoveOwnFile(relative);
        // An interrupted install may leave the same relative path under each work folder, so those
        // copies go too, and their folders join the ones to empty.
        for (const wchar_t* pstrWork : kWorkFolders) {
            std::wstring leftover = std::wstring(pstrWork) + L"\\" + relative;
            RemoveOwnFile(leftover);
            m_ownFolders.push_back(CFolderPath::ParentOf(leftover));
        }
        m_ownFolders.push_back(CFolderPath::ParentOf(relative));
    }
    if (m_stuckFile.empty()) RemoveOwnFile(kInstalledListFile);
}

// True when a folder on the way from the installation folder to relative (the
// last part not included) is a link: what lies behind it is not ours.
bool CUninstallCleaner::PassesThroughLink(const std::wstring& relative) const
{
    // For "a\\b\\c.dll" this checks "a" and then "a\\b"; a path with no backslash checks nothing.
    for (size_t cut = relative.find(L'\\'); cut != std::wstring::npos; cut = relative.find(L'\\', cut + 1)) {
        if (IsLink(::GetFileAttributesW((m_folder + L"\\" + relative.substr(0, cut)).c_str()))) return true;
    }
    return false;
}

void CUninstallCleaner::RemoveOwnFile(const std::wstring& relative)
{
    if (PassesThroughLink(relative)) return;
    const std::wstring path = m_folder + L"\\" + relative;
    DWORD error = ERROR_SUCCESS;
    if (CPlainFile::Remove(path, error) != CPlainFile::Stuck) return;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    m_stuckCount++;
    // Every failure adds to the count, but only the first keeps its path and error for the report.
    if (!m_stuckFile.empty()) return;
    m_stuckFile = path;
    m_stuckError = error;
}

void CUninstallCleaner::RemoveProgramMadeFiles()
{
    for (const std::wstring& name : StateFiles()) RemoveOwnFile(name);
    for (const wchar_t* pstrName : kEarlierProgramMadeFiles) RemoveOwnFile(pstrName);
    RemoveCrashDumps();
    RemoveDownloads();
    RemoveEngineStore();
}

void CUninstallCleaner::RemoveCrashDumps()
{
    // FindFirstFileW also matches patterns against 8.3 short names, so each name is checked
    // against the dump shape again.
    for (const std::wstring& name : FilesIn(kLogFolder, L"*.dmp")) {
        if (IsCrashDumpName(name)) RemoveOwnFile(std::wstring(kLogFolder) + L"\\" + name);
    }
}

// The updater keeps a resume record "<name>.Cfg" beside each download it makes,
// which grows as "<name>_tmp" until it is whole: an interrupted download leaves
// the record and that part.
void CUninstallCleaner::RemoveDownloads()
{
    const std::wstring cache = std::wstring(kCacheFolder) + L"\\";
    for (const std::wstring& record : FilesIn(kCacheFolder, (L"*" + std::wstring(kResumeRecordSuffix)).c_str())) {
        // That short-name matching can return a long name that does not end in the suffix; such a
        // name is passed over.
        if (!EndsWithNoCase(record, kResumeRecordSuffix)) continue;
        std::wstring download = record.substr(0, record.size() - wcslen(kResumeRecordSuffix));
        // For the record "x" plus the suffix, this removes x, then x with the partial suffix, then
        // the record. A record that is the bare suffix names no download, so only the record goes.
        if (!download.empty()) {
            RemoveOwnFile(cache + download);
            RemoveOwnFile(cache + download + kPartialSuffix);
        }
        RemoveOwnFile(cache + record);
    }
}

// The browser engine's profile: everything in it is the engine's.
void CUninstallCleaner::RemoveEngineStore()
{
    // Failures under the profile are neither counted nor reported as stuck files.
    RemoveTree(m_folder + L"\\" + kEngineProfileFolder);
}

void CUninstallCleaner::RemoveTree(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (IsLink(attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        RemoveLink(path, attributes);
        return;
    }
    DWORD ignored = ERROR_SUCCESS;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            // Attributes come from the find data, so a child link is recognised without being
            // followed. The final RemoveDirectoryW fails quietly if anything inside stayed.
            if (IsLink(found.dwFileAttributes))
                RemoveLink(child, found.dwFileAttributes);
            else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTree(child);
            else
                CPlainFile::Remove(child, ignored);
        } while (::FindNextFileW(hFind, &found));
        ::FindClose(hFind);
    }
    ::RemoveDirectoryW(path.c_str());
}

std::vector<std::wstring> CUninstallCleaner::FilesIn(const std::wstring& relativeFolder, LPCWSTR pstrPattern) const
{
    std::vector<std::wstring> names;
    // The trailing backslash makes PassesThroughLink test the folder itself as well as its
    // parents.
    if (PassesThroughLink(relativeFolder + L"\\")) return names;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((m_folder + L"\\" + relativeFolder + L"\\" + pstrPattern).c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return names;
}

// Deepest first, so a folder's own subfolders have gone before it is tried.
void CUninstallCleaner::RemoveEmptyFolders()
{
    std::vector<std::wstring> folders = m_ownFolders;
    for (const wchar_t* pstrName : kProgramFolders) folders.push_back(pstrName);
    for (const wchar_t* pstrName : kWorkFolders) folders.push_back(pstrName);
    // Indexing lets the loop reach parents pushed during it, so every ancestor is added, and
    // "a\\b" adds "a". Duplicates only cause a second, failing attempt.
    for (size_t i = 0; i < folders.size(); i++) {
        for (std::wstring parent = CFolderPath::ParentOf(folders[i]); !parent.empty();
             parent = CFolderPath::ParentOf(parent))
            folders.push_back(parent);
    }
    // Files directly under the installation folder have an empty parent, and an empty entry would
    // name the installation folder itself.
    folders.erase(std::remove(folders.begin(), folders.end(), std::wstring()), folders.end());
    // Ordered by backslash count, so "a\\b" (one) comes before "a" (none).
    std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::count(a.begin(), a.end(), L'\\') > std::count(b.begin(), b.end(), L'\\');
    });
    // A folder of ours that is a link goes as a link, whatever its target holds.
    for (const std::wstring& relative : folders) {
        if (PassesThroughLink(relative)) continue;
        const std::wstring path = m_folder + L"\\" + relative;
        DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (IsLink(attributes))
            RemoveLink(path, attributes);
        else
            ::RemoveDirectoryW(path.c_str());
    }
}
