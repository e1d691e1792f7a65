#pragma once
#include <string>

// A link to a folder, as a user plants one: a symbolic link where Windows
// makes one for this process, else (under Wine, whose CreateSymbolicLinkW
// makes nothing) a Unix symbolic link made by the host's ln, which Wine shows
// as a folder with the reparse-point attribute. Wine cannot remove such a
// link itself, so the tests remove it with the host's rm.
class CFolderLink
{
public:
    // False when no link could be made here.
    static bool Make(const std::wstring& link, const std::wstring& target);
    static void Remove(const std::wstring& link);
    static bool IsLink(const std::wstring& path);
    // Removes every link in the folder and below it as a link, never entering
    // one, dangling links included: Wine lists no link whose target is gone,
    // so nothing else can remove it, and the folder holding it stays. False
    // when that could not be done.
    static bool RemoveAllUnder(const std::wstring& folder);

    // The host's side of a link, for links of other kinds (CFileLink).
    static bool RunUnix(const std::wstring& commandLine);
    static void RemoveWindowsLinksUnder(const std::wstring& folder);
    static std::wstring UnixPathOf(const std::wstring& path);
};
