// What every request of a download may do and take: the flags that keep
// it out of WinINet's cache and put TLS on an https address, where a
// redirect may lead, the byte range a piece asks for, and how long a body
// may be.
#pragma once

#include <windows.h>

#include <string>

// How long the file may be. The signed manifest gives the exact size of
// each file it names; the manifest itself has an upper bound only.
struct LengthBound
{
    bool bounded = false;
    bool exact = false;
    DWORD limit = 0;

    bool Admits(unsigned long long length) const { return !bounded || (exact ? length == limit : length <= limit); }
    // Bytes past this offset are more than the file may have.
    bool Exceeded(unsigned long long offset) const { return bounded && offset > limit; }
};

// The parts of an address that the rules look at.
struct UrlOrigin
{
    std::string host;
    bool secure = false;
};

class RequestPolicy
{
public:
    // Neither the probe nor a range is kept in WinINet's cache; an https
    // address gets TLS with the server's certificate checked in full.
    static DWORD ProbeFlags(bool secure);
    static DWORD RangeFlags(bool secure);

    // A redirect stays on the host the address named, and never leaves TLS:
    // the next request would otherwise go to a server the manifest never
    // named, or in clear text. http may become https on the same host.
    static bool MayFollow(const UrlOrigin& from, const UrlOrigin& to);

    // The headers every request sends, ending with the host's line.
    static std::string CommonHeaders(const char* host);

    // The text after "bytes=" for [from, end): its last byte is end - 1.
    // An end of 0 (length unknown) leaves the range open.
    static std::string RangeText(DWORD from, DWORD end);
};
