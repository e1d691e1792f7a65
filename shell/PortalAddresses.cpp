/*
 * Works out the start address of each of the three browser views and the origins that go with
 * them. Enciphered and StartAddress both read the view's key from "portal.ini" beside the module
 * and fall back to the built-in enciphered value. A value is narrowed to ASCII, deciphered with
 * the view key and widened from UTF-8. OriginOf reduces an address to a lower-case scheme and
 * host, Origins collects these for all views, and IsOneOf tests an address against such a list.
 */
#include "PortalAddresses.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "AppPaths.h"
#include "StringCipher.h"

namespace {

// Every enciphered address here, built-in or from "portal.ini", is deciphered with this one key.
const char kViewKeyString[] = "m!r+t#v$w%xyz^q&k*n(j";
const wchar_t kOverrideFile[] = L"portal.ini";
const wchar_t kOverrideSection[] = L"portal";
// Indexed by view number, so the order must match 0 home, 1 TV, 2 now playing; the names are also
// the keys in "portal.ini".
const wchar_t* const kViewKeys[PortalAddresses::kViewCount] = { L"home", L"tv", L"playing" };

#ifdef LUMORA_PORTAL_HOME
// The deployment's portal, as the build was configured (LUMORA_PORTAL_ADDRESSES).
const char* const kBuiltInAddresses[PortalAddresses::kViewCount] = { LUMORA_PORTAL_HOME, LUMORA_PORTAL_TV,
                                                                     LUMORA_PORTAL_PLAYING };
#else
// The local portal of this build: http://127.0.0.1:8790/home.html, tv.html
// and playing.html (served by "./dev run").
const char* const kBuiltInAddresses[PortalAddresses::kViewCount] = {
    "0970d49+JfzwZZq5mVLwPPf4Qt/gys5TNPokSB35LcvS7BHzwIwSE0k/9YKCahoowB/4/t8eXJSFySc9sNU",
    "0970d49+JfzwZZq5mVLwPOBuQNz0SE+SNzjki127r4vS7BHzwIwSE0k/9YKCahoowB/4/t8ZWsRGn6Z7g",
    "0970d49+JfzwZZq5mVLwPeK4wN5gH1pSdPtl30h5LgvS7BHzwIwSE0k/9YKCahoowB/4/t8YXFeC2Oa5YBQzJLv",
};
#endif

std::string Narrow(const std::wstring& ascii)
{
    std::string out;
    out.reserve(ascii.size());
    for (wchar_t c : ascii) {
        // One non-ASCII character empties the whole result, so Enciphered treats such an override
        // as absent.
        if (c > 0x7F) return std::string(); // enciphered text is plain ASCII
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty()) return std::wstring();
    // The first call only measures the length in UTF-16 units and the second fills the buffer; a
    // size of 0 means the conversion failed, which gives "".
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
    return out;
}

std::wstring OverrideFile(const std::wstring& modulePath)
{
    return SiblingPath(modulePath, kOverrideFile);
}

// The value as written, "" when there is none.
std::wstring OverrideValue(int view, const std::wstring& modulePath)
{
    std::wstring file = OverrideFile(modulePath);
    // Without the file there is no override to read.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return std::wstring();
    // GetPrivateProfileStringW truncates longer values to 2047 characters.
    wchar_t value[2048] = {};
    GetPrivateProfileStringW(kOverrideSection, kViewKeys[view], L"", value, ARRAYSIZE(value), file.c_str());
    return value;
}

void LogUnusableOverride(int view, const std::wstring& modulePath)
{
    std::wstring line = L"lumora: " + OverrideFile(modulePath) + L": the value of \"" + kViewKeys[view] +
        L"\" does not decipher to a web address; the built-in address is used\n";
    OutputDebugStringW(line.c_str());
}

} // namespace

std::string PortalAddresses::Enciphered(int view, const std::wstring& modulePath)
{
    if (view < 0 || view >= kViewCount) return std::string();
    std::string configured = Narrow(OverrideValue(view, modulePath));
    // An absent, blank or non-ASCII override falls back to the built-in address.
    return configured.empty() ? kBuiltInAddresses[view] : configured;
}

std::wstring PortalAddresses::Decipher(const std::string& enciphered)
{
    StringCipherKey key(kViewKeyString);
    return FromUtf8(StringCipher(enciphered, key, CipherDecode));
}

// A deployment's value that is damaged or names no page (a script, a bare
// word) would leave the view at an empty address: the view keeps its
// built-in page instead, and the log says why.
std::wstring PortalAddresses::StartAddress(int view, const std::wstring& modulePath)
{
    if (view < 0 || view >= kViewCount) return std::wstring();
    std::wstring configured = OverrideValue(view, modulePath);
    if (!configured.empty()) {
        std::wstring address = Decipher(Narrow(configured));
        // Only an override must produce a non-empty origin; the built-in address is used without
        // this check.
        if (!OriginOf(address).empty()) return address;
        LogUnusableOverride(view, modulePath);
    }
    return Decipher(kBuiltInAddresses[view]);
}

std::wstring PortalAddresses::OriginOf(const std::wstring& address)
{
    size_t colon = address.find(L"://");
    // A "://" at position 0 means there is no scheme.
    if (colon == std::wstring::npos || colon == 0) return std::wstring();
    std::wstring lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    std::wstring scheme = lower.substr(0, colon);
    // A scheme like "my app" contains a space, which is not in the allowed set, so the address has
    // no origin.
    if (scheme.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789+-.") != std::wstring::npos)
        return std::wstring();
    if (scheme == L"file") return L"file://";
    size_t hostStart = colon + 3;
    size_t hostEnd = lower.find_first_of(L"/?#", hostStart);
    std::wstring host =
        lower.substr(hostStart, hostEnd == std::wstring::npos ? std::wstring::npos : hostEnd - hostStart);
    size_t at = host.rfind(L'@'); // user information is not part of the origin
    if (at != std::wstring::npos) host = host.substr(at + 1);
    if (host.empty()) return std::wstring();
    const wchar_t* defaultPort = scheme == L"http" ? L":80" : scheme == L"https" ? L":443" : nullptr;
    if (defaultPort && host.size() > wcslen(defaultPort) &&
        host.compare(host.size() - wcslen(defaultPort), std::wstring::npos, defaultPort) == 0)
        host.resize(host.size() - wcslen(defaultPort));
    return scheme + L"://" + host;
}

std::vector<std::wstring> PortalAddresses::Origins(const std::wstring& modulePath)
{
    std::vector<std::wstring> origins;
    for (int view = 0; view < kViewCount; ++view) {
        std::wstring origin = OriginOf(StartAddress(view, modulePath));
        // Views without an origin are skipped, and duplicates are dropped, keeping the view order.
        if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end())
            origins.push_back(origin);
    }
    return origins;
}

bool PortalAddresses::IsOneOf(const std::wstring& address, const std::vector<std::wstring>& origins)
{
    std::wstring origin = OriginOf(address);
    // An address without an origin never matches, even if the list holds "".
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}
