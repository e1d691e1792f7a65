#include "RequestPolicy.h"

#include <wininet.h>

namespace {
const DWORD kUncached = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
// The probe follows redirects itself, under MayFollow; the ranges go to the
// address the probe ended at, and a redirect there is an answer refused, not
// a way around that rule.
const DWORD kProbeFlags = kUncached | INTERNET_FLAG_NO_AUTO_REDIRECT;
const DWORD kRangeFlags = kUncached | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;
const char kCommonHeaders[] = "Accept: */*\r\n"
                              "Cache-Control: no-cache\r\n"
                              "Connection: Keep-Alive\r\n"
                              "Pragma: no-cache\r\n"
                              "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)\r\n"
                              "HOST: ";
} // namespace

std::string RequestPolicy::CommonHeaders(const char* host)
{
    return std::string(kCommonHeaders) + host + "\r\n";
}

DWORD RequestPolicy::ProbeFlags(bool secure)
{
    return secure ? kProbeFlags | INTERNET_FLAG_SECURE : kProbeFlags;
}

DWORD RequestPolicy::RangeFlags(bool secure)
{
    return secure ? kRangeFlags | INTERNET_FLAG_SECURE : kRangeFlags;
}

bool RequestPolicy::MayFollow(const UrlOrigin& from, const UrlOrigin& to)
{
    if (from.secure && !to.secure) return false;
    return !to.host.empty() && _stricmp(from.host.c_str(), to.host.c_str()) == 0;
}

std::string RequestPolicy::RangeText(DWORD from, DWORD end)
{
    std::string text = std::to_string(from) + "-";
    if (end != 0) text += std::to_string(end - 1);
    return text;
}
