// The record of failed update checks and downloads that a user or supporter
// can read: "Log\update.log" in the program folder, beside the crash
// reports. Each failure is one line: the time (UTC), the address asked for
// without its query, and the cause in words. The boxes the user sees say
// only that it failed; this line says why.
//
// The file never grows past kMaxBytes: the oldest lines go first. It holds
// no query and no enciphered text: the callers pass causes made of numbers,
// header values and the manifest's rule names.
#pragma once

#include <windows.h>

#include <string>

class CUpdateFailureLog
{
public:
    static const size_t kMaxBytes = 64 * 1024;

    // The program folder whose Log folder receives the records; nothing is
    // written before it is known (the engine's own tests set none).
    static void SetProgramFolder(const std::wstring& folder);
    static std::wstring FilePath();

    // Appends one record; UTF-8 texts.
    static void Record(const std::string& address, const std::string& cause);
    static void Record(const std::string& address, const std::wstring& cause);

    // Words for a failure that left a Windows error number: the number and
    // the system's text for it (WinINet's own texts for its numbers).
    static std::string WindowsError(DWORD error);
    // The address up to its query or fragment, user name and password left
    // out: what was asked, without what the asker carried along.
    static std::string AddressWithoutQuery(const std::string& url);
    // `existing` with `line` appended, its oldest lines dropped until it
    // fits in `maxBytes` (a line longer than that is cut).
    static std::string Appended(const std::string& existing, const std::string& line, size_t maxBytes);
    // The text on one line: control characters become blanks.
    static std::string OneLine(const std::string& text);
};
