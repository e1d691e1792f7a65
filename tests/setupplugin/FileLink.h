#pragma once
#include <string>

// A link to a file, as a user plants one. Under Wine it is a Unix symbolic
// link made by the host's ln: Wine shows it as a plain file, and deleting it
// through Wine deletes the file it points to and leaves the link dangling,
// which Wine then cannot see nor remove. So the tests make and remove such
// links only with the host's ln and rm, and learn that either is done from
// a mark file the same host command writes after it.
class CFileLink
{
public:
    // False when no link could be made here.
    static bool Make(const std::wstring& link, const std::wstring& target);
    // Removes the link itself, whatever became of its target.
    static void Remove(const std::wstring& link);
    // The path opens as the target does: the link is there and leads to it.
    static bool LeadsTo(const std::wstring& link, const std::wstring& target);

    // Runs a host shell command (sh -c) and waits until it has ended.
    static bool RunUnixAndWait(const std::wstring& command);

private:
    static std::wstring ResolvedPath(const std::wstring& path);
};
