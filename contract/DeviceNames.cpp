/*
 * Decides whether a file name would open a reserved device instead of a file. It takes the part of
 * the name before the first dot and compares it, ignoring case, with each entry of a fixed table.
 */
#include "DeviceNames.h"

#include <cwctype>

namespace {

const wchar_t* const kReservedNames[] = { L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
                                          L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
                                          L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9" };

bool SameIgnoringCase(const std::wstring& stem, const wchar_t* reserved)
{
    size_t i = 0;
    for (; reserved[i]; ++i) {
        if (i == stem.size() || static_cast<wint_t>(towupper(stem[i])) != static_cast<wint_t>(reserved[i]))
            return false;
    }
    // Reaching the table entry's end is not enough; the stem must end there as well, so "COM10"
    // against "COM1" gives false.
    return i == stem.size();
}

} // namespace

bool IsReservedDeviceName(const std::wstring& name)
{
    // With no dot, find gives npos and the whole name is the stem. With several dots, only the
    // first counts, so "CON.txt.bak" gives "CON". An empty name gives an empty stem, which matches
    // no entry.
    const std::wstring stem = name.substr(0, name.find(L'.'));
    for (const wchar_t* reserved : kReservedNames) {
        if (SameIgnoringCase(stem, reserved)) return true;
    }
    return false;
}
