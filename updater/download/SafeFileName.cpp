/*
 * Decides whether a name taken from the network can name a file: empty names are refused, as are
 * any two dots in a row, a lone dot, characters below 0x20, the characters Windows forbids in
 * names, and names IsReservedDeviceName flags.
 */
#include "SafeFileName.h"

#include "DeviceNames.h"

namespace {

template <typename Char> bool IsForbiddenChar(Char c)
{
    if (static_cast<unsigned>(c) < 0x20) return true;
    switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
    }
}

bool IsSafeName(const std::wstring& name)
{
    // Two dots anywhere are refused, so "a..b" fails as well as "..".
    if (name.empty() || name.find(std::wstring(2, L'.')) != std::wstring::npos) return false;
    if (name.size() == 1 && name[0] == '.') return false;
    for (auto c : name) {
        if (IsForbiddenChar(c)) return false;
    }
    return !IsReservedDeviceName(name);
}

} // namespace

bool IsSafeFileName(const std::wstring& name)
{
    return IsSafeName(name);
}
