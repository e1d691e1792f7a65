/*
 * Keeps the machine's list of installations in one REG_MULTI_SZ value under the uninstall key, one
 * "folder|version|made" string per installation. Read parses that value and Write rebuilds it
 * whole, so Remember and Forget each read the list, change it in memory and write it back. The
 * list's order is its history: the last entry is the installation installed most recently. Folders
 * match without regard to case, and an installation counts as present only while both its
 * uninstaller and its program are files in its folder.
 */
#include "InstallationList.h"

#include <algorithm>

namespace {

// Between a folder and its version: a character no path can hold.
const wchar_t kSeparator = L'|';
// A value this large or larger is not read, and the list then comes back empty.
const DWORD kMaxListBytes = 64 * 1024;

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    // Only letter case is ignored: "C:\Lumora" matches "c:\lumora", but "C:\Lumora\" does not.
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Splits at each dot and reads every piece as a decimal number, so "1.10" gives {1, 10}. A piece
// with no digits reads as 0.
std::vector<unsigned> VersionParts(const std::wstring& version)
{
    std::vector<unsigned> parts;
    size_t start = 0;
    // The loop runs once more after a trailing dot, so "1.2." gives {1, 2, 0}, and an empty string
    // gives {0}.
    while (start <= version.size()) {
        size_t end = version.find(L'.', start);
        if (end == std::wstring::npos) end = version.size();
        parts.push_back(static_cast<unsigned>(wcstoul(version.substr(start, end - start).c_str(), nullptr, 10)));
        start = end + 1;
    }
    return parts;
}

// Cuts the first field off the line.
std::wstring NextField(std::wstring& line)
{
    // With no separator left, the whole rest is the field and the line is emptied. A line
    // "C:\A|1.2" therefore yields "C:\A", then "1.2", then an empty made.
    size_t cut = line.find(kSeparator);
    std::wstring field = line.substr(0, cut);
    line.erase(0, cut == std::wstring::npos ? line.size() : cut + 1);
    return field;
}

} // namespace

std::vector<CInstallationList::TInstallation> CInstallationList::Read()
{
    std::vector<TInstallation> list;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return list;
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring text;
    if (::RegQueryValueExW(hKey, kListValue, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ && bytes > 0 && bytes < kMaxListBytes) {
        // One character more than the value's size leaves room for a terminator should the stored
        // value lack one.
        text.resize(bytes / sizeof(wchar_t) + 1);
        if (::RegQueryValueExW(hKey, kListValue, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &bytes) !=
            ERROR_SUCCESS)
            text.clear();
    }
    ::RegCloseKey(hKey);
    // Splits at each null. The empty pieces the terminators leave have an empty folder and are
    // dropped below.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\0', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        // The clauses of a braced list are evaluated left to right, so the three cuts fill folder,
        // version and made in that order.
        TInstallation installation = { NextField(line), NextField(line), NextField(line) };
        if (!installation.folder.empty()) list.push_back(installation);
        start = end + 1;
    }
    return list;
}

bool CInstallationList::Write(const std::vector<TInstallation>& list)
{
    std::wstring text;
    for (const TInstallation& installation : list) {
        text += installation.folder + kSeparator + installation.version + kSeparator + installation.made;
        text.push_back(L'\0');
    }
    // The extra null closes the multi-string after the last entry's own terminator.
    text.push_back(L'\0');
    HKEY hKey = nullptr;
    // Creates the key when it is not there yet.
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG result = ::RegSetValueExW(hKey, kListValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    ::RegCloseKey(hKey);
    return result == ERROR_SUCCESS;
}

void CInstallationList::Drop(std::vector<TInstallation>& list, const std::wstring& folder)
{
    // Removes every entry for the folder, not only the first.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const TInstallation& installation) { return SameFolder(installation.folder, folder); }),
        list.end());
}

bool CInstallationList::Remember(const TInstallation& installation, const std::wstring& earlierFolder,
                                 const std::wstring& earlierVersion)
{
    std::vector<TInstallation> list = Read();
    TInstallation added = installation;
    for (const TInstallation& known : list) {
        // A reinstall into a listed folder that brings no made of its own takes the made its
        // earlier install recorded.
        if (SameFolder(known.folder, added.folder) && added.made.empty()) added.made = known.made;
    }
    const bool bKnown = std::any_of(list.begin(), list.end(), [&](const TInstallation& installation) {
        return SameFolder(installation.folder, earlierFolder);
    });
    // The earlier installation is taken in only when it is not listed yet and is still whole. It
    // gets no made, since what its install created is unknown.
    if (!earlierFolder.empty() && !bKnown && IsPresent(earlierFolder))
        list.push_back({ earlierFolder, earlierVersion.empty() ? VersionOf(earlierFolder) : earlierVersion, L"" });
    // Dropping before appending leaves the folder on the list once, at the end. This holds even
    // when earlierFolder is the same folder.
    Drop(list, added.folder);
    list.push_back(added);
    return Write(list);
}

CInstallationList::TInstallation CInstallationList::Forget(const std::wstring& folder, std::wstring& made)
{
    std::vector<TInstallation> list = Read();
    made.clear();
    // When the folder is listed, made receives what its install created; otherwise made stays
    // empty.
    for (const TInstallation& known : list) {
        if (SameFolder(known.folder, folder)) made = known.made;
    }
    Drop(list, folder);
    // Entries whose uninstaller or program is gone are pruned here as well.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const TInstallation& installation) { return !IsPresent(installation.folder); }),
               list.end());
    Write(list);
    // The last survivor is the one installed most recently; with none left, the result has an
    // empty folder.
    return list.empty() ? TInstallation() : list.back();
}

bool CInstallationList::IsPresent(const std::wstring& folder)
{
    for (const wchar_t* pstrName : { L"\\uninst.exe", L"\\lumora.exe" }) {
        DWORD attributes = ::GetFileAttributesW((folder + pstrName).c_str());
        // A missing name, or a directory by that name, is enough to fail.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    }
    return true;
}

std::wstring CInstallationList::VersionOf(const std::wstring& folder)
{
    // A note outlives an installation removed by hand, and a remnant without
    // its uninstaller is no installation: only one still whole counts.
    if (!IsPresent(folder)) return std::wstring();
    // The list's version wins; the program file's own version resource is the fallback.
    for (const TInstallation& installation : Read()) {
        if (SameFolder(installation.folder, folder) && !installation.version.empty()) return installation.version;
    }
    return FileVersionOf(folder + L"\\lumora.exe");
}

std::wstring CInstallationList::FileVersionOf(const std::wstring& path)
{
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // Zero when the file is missing or carries no version resource.
    if (size == 0) return std::wstring();
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* pInfo = nullptr;
    UINT infoSize = 0;
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
        !::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&pInfo), &infoSize) || pInfo == nullptr ||
        infoSize < sizeof(VS_FIXEDFILEINFO))
        return std::wstring();
    return std::to_wstring(HIWORD(pInfo->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(pInfo->dwFileVersionMS)) +
        L"." + std::to_wstring(HIWORD(pInfo->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(pInfo->dwFileVersionLS));
}

int CInstallationList::CompareVersions(const std::wstring& a, const std::wstring& b)
{
    std::vector<unsigned> partsA = VersionParts(a);
    std::vector<unsigned> partsB = VersionParts(b);
    const size_t count = std::max(partsA.size(), partsB.size());
    partsA.resize(count, 0);
    partsB.resize(count, 0);
    for (size_t i = 0; i < count; i++) {
        if (partsA[i] != partsB[i]) return partsA[i] < partsB[i] ? -1 : 1;
    }
    return 0;
}
