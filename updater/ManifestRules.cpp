/*
 * Checks the names and folders a manifest sends before the updater acts on them, and holds the
 * helpers that turn a PATH value into a folder, escape manifest text for tag-reading controls and
 * log refusals. IsTargetInsideInstallFolder first refuses by text (wildcards, forward slashes,
 * UNC, stray colons), then resolves both folders to full paths and compares them as prefixes,
 * ignoring case. ResolveTargetFolder maps "$S"/"$W" to system folders and a leading backslash to
 * the install folder.
 */
#include "ManifestRules.h"

#include "SafeFileName.h"
#include "ProgramContract.h"

#include <windows.h>

#include <shlobj.h>

#include <cwctype>

namespace {

std::wstring WithBackslash(std::wstring folder)
{
    // An empty folder stays empty here, so an empty result still reads as failure.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Resolves "." and ".." and relative parts against the current directory,
// which is the install folder during a run.
std::wstring FullFolder(const std::wstring& folder)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH * 2, buffer, nullptr);
    // 0 is failure, and a length at or above the buffer is the size needed, so an over-long path
    // gives empty, which callers refuse.
    if (length == 0 || length >= MAX_PATH * 2) return std::wstring();
    return WithBackslash(buffer);
}

bool IsDriveRooted(const std::wstring& path)
{
    // Only the "X:\" form counts, so "C:" and "C:foo" (drive-relative) do not.
    return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() &&
        CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                             static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

bool IsTargetInsideInstallFolder(const std::wstring& folder, const std::wstring& installFolder)
{
    if (folder.empty() || installFolder.empty()) return false;
    // Device, UNC and stream paths, and wildcards, never name a folder of ours.
    if (folder.find_first_of(L"*?\"<>|/") != std::wstring::npos || folder.compare(0, 2, L"\\\\") == 0) return false;
    // A colon is allowed only as the drive colon: "C:\a:b" (a stream) and "C:foo" are refused.
    if (folder.find(L':') != std::wstring::npos &&
        (!IsDriveRooted(folder) || folder.find(L':', 2) != std::wstring::npos))
        return false;
    std::wstring target = FullFolder(folder);
    std::wstring install = FullFolder(installFolder);
    // The install folder itself must resolve to a drive-rooted path.
    if (target.empty() || install.empty() || !IsDriveRooted(install)) return false;
    // Both sides end in a backslash, so "C:\App\" accepts "C:\App\sub\" and itself but not
    // "C:\AppData\".
    return StartsWithIgnoringCase(target, install);
}

bool IsSafeSetupName(const std::wstring& name)
{
    return IsSafeFileName(name);
}

bool IsProgramFileName(const std::wstring& name)
{
    static const wchar_t* const kProgramFiles[] = { ProgramContract::kMainProgram, ProgramContract::kUpdater,
                                                    ProgramContract::kFinisher, L"uninst.exe", L"LumoraPlugin.dll" };
    // Windows drops trailing dots and blanks from a name, and a short name
    // ("LUMORA~1.DLL") opens the long one: both may reach a program file.
    if (name.find(L'~') != std::wstring::npos) return true;
    // "uninst.exe. ." trims to "uninst.exe"; a name of only dots and blanks trims to empty, which
    // matches none.
    std::wstring trimmed = name.substr(0, name.find_last_not_of(L". ") + 1);
    for (const wchar_t* program : kProgramFiles) {
        if (_wcsicmp(trimmed.c_str(), program) == 0) return true;
    }
    return false;
}

std::wstring EscapeTaggedText(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t ch : text) {
        switch (ch) {
        // "{f 0}" becomes "<{>f 0<}>": each bracket is wrapped in the other kind.
        case L'{': escaped += L"<{>"; break;
        case L'}': escaped += L"<}>"; break;
        case L'<': escaped += L"{<}"; break;
        case L'>': escaped += L"{>}"; break;
        default: escaped += ch;
        }
    }
    return escaped;
}

void LogManifestRefusal(const std::wstring& what, const std::wstring& value)
{
    // The value is quoted as received, without escaping.
    std::wstring line = L"lumoraupd: manifest entry refused, " + what + L": \"" + value + L"\"\n";
    OutputDebugStringW(line.c_str());
}

bool MayBeCut(const std::wstring& value, size_t capacity)
{
    // Full to the last slot counts as cut: with capacity 260, a 259-character value may be cut;
    // capacity 0 never is.
    return capacity > 0 && value.size() + 1 >= capacity;
}

std::wstring ResolveTargetFolder(const std::wstring& pathValue, const std::wstring& installFolder)
{
    std::wstring folder;
    if (pathValue.empty()) {
        // An empty PATH means the install folder itself.
        folder = installFolder;
    } else if (pathValue[0] == L'$') {
        // Only the second character picks the folder, in any case: "$s\drivers" is the system
        // folder plus "\drivers"; "$" alone or any other letter gives empty.
        wchar_t which = pathValue.size() > 1 ? towupper(pathValue[1]) : L'\0';
        int csidl = which == L'S' ? CSIDL_SYSTEM : which == L'W' ? CSIDL_WINDOWS : -1;
        wchar_t system[MAX_PATH] = {};
        if (csidl < 0 || FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, system)))
            return std::wstring();
        folder = system;
        size_t backslash = pathValue.find(L'\\');
        if (backslash != std::wstring::npos) folder += pathValue.substr(backslash);
    } else if (pathValue[0] == L'\\') {
        // "\sub" becomes the install folder plus "sub".
        folder = WithBackslash(installFolder) + pathValue.substr(1);
    } else {
        // Any other value is taken as given; a relative one is resolved later against the current
        // directory.
        folder = pathValue;
    }
    return folder.empty() ? folder : WithBackslash(folder);
}
