#pragma once
#include <windows.h>

#include <string>

// Decides whether a path names a plain file of the folder it lies in before
// the installer deletes, moves or overwrites it. A link to a file is the
// user's: under Wine a Unix symbolic link to a file looks like a plain file
// in every attribute, and deleting or renaming it acts on the file it points
// to. What gives it away, there as on Windows, is the path the system
// resolves an open handle to: a link's is its target's.
class CPlainFile
{
public:
    enum TOutcome {
        Gone,     // the file is no longer there (or never was)
        LinkKept, // a link that cannot be removed as a link stays, untouched
        Stuck     // a plain file that is still there: error says why
    };

    // The path names a file (not a folder) that is no link of any kind.
    static bool IsPlain(const std::wstring& path);
    // Something is there, and it is a link to a file that only the system's
    // own link removal could take away.
    static bool IsFileLink(const std::wstring& path);
    // Removes a plain file, and a link as a link where the system can; a
    // removal counts only once the file is seen gone. A read-only volume
    // under Wine reports a delete as done and keeps the file: then error is
    // ERROR_WRITE_PROTECT.
    static TOutcome Remove(const std::wstring& path, DWORD& error);

private:
    static std::wstring ResolvedPath(const std::wstring& path, DWORD& attributes);
    static std::wstring NameOf(const std::wstring& path);
    static DWORD WhyStillThere(const std::wstring& path, DWORD deleteError);
};
