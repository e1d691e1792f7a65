/*
 * Turns a manifest's SERIAL and EXPIRES into numbers that can be compared, and keeps the highest
 * accepted serial in a state file in the install folder. A serial is plain decimal digits, at most
 * 18 of them, and EXPIRES must match one fixed UTC form and survive a round trip through FILETIME.
 * CAcceptedSerial reads the kept serial from the file on each call, and Raise only moves it
 * upward.
 */
#include "ManifestFreshness.h"
#include "ProgramContract.h"

#include <cwchar>

namespace {

// Eighteen digits stay below 10^18, well inside 64 bits, so the accumulation below cannot wrap.
const size_t kMaxSerialDigits = 18;
const wchar_t kStateSection[] = L"MANIFEST";
const wchar_t kSerialKey[] = L"SERIAL";

bool AllDigits(const std::wstring& text)
{
    if (text.empty()) return false;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9') return false;
    }
    return true;
}

unsigned Number(const std::wstring& text, size_t at, size_t length)
{
    unsigned value = 0;
    // Callers have checked every position is a digit: "0931" at 0 with length 4 gives 931.
    for (size_t i = at; i < at + length; ++i) value = value * 10 + static_cast<unsigned>(text[i] - L'0');
    return value;
}

std::wstring WithBackslash(std::wstring folder)
{
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    return folder;
}

} // namespace

bool ParseManifestSerial(const std::wstring& text, unsigned long long& serial)
{
    if (text.size() > kMaxSerialDigits || !AllDigits(text)) return false;
    serial = 0;
    // Every character is a digit here, since AllDigits passed.
    for (wchar_t ch : text) serial = serial * 10 + static_cast<unsigned>(ch - L'0');
    return true;
}

bool ParseManifestTime(const std::wstring& text, ULONGLONG& time)
{
    // YYYY-MM-DDTHH:MM:SSZ
    static const wchar_t kPattern[] = L"dddd-dd-ddTdd:dd:ddZ";
    // Exactly 20 characters; each 'd' needs a digit and every other position its literal, so a
    // lowercase 'z' or a blank for 'T' fails.
    if (text.size() != wcslen(kPattern)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= L'0' && text[i] <= L'9';
        if (kPattern[i] == L'd' ? !digit : text[i] != kPattern[i]) return false;
    }
    SYSTEMTIME when = {};
    when.wYear = static_cast<WORD>(Number(text, 0, 4));
    when.wMonth = static_cast<WORD>(Number(text, 5, 2));
    when.wDay = static_cast<WORD>(Number(text, 8, 2));
    when.wHour = static_cast<WORD>(Number(text, 11, 2));
    when.wMinute = static_cast<WORD>(Number(text, 14, 2));
    when.wSecond = static_cast<WORD>(Number(text, 17, 2));
    // Days up to 31 pass for any month here; the round trip below catches the rest.
    if (when.wYear < 1601 || when.wMonth < 1 || when.wMonth > 12 || when.wDay < 1 || when.wDay > 31 ||
        when.wHour > 23 || when.wMinute > 59 || when.wSecond > 59)
        return false;
    FILETIME file = {};
    if (!SystemTimeToFileTime(&when, &file)) return false;
    // The system would take 31 February as 3 March: a date must come back as given.
    SYSTEMTIME back = {};
    if (!FileTimeToSystemTime(&file, &back) || back.wDay != when.wDay || back.wMonth != when.wMonth) return false;
    // The two halves joined into one count of 100 ns steps, the unit of kMaxManifestLifetime.
    time = (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    return true;
}

bool ReadManifestRelease(const CIniSection& section, ManifestRelease& release)
{
    // Both must parse; a value longer than the buffer arrives cut and then fails the length
    // checks.
    return ParseManifestSerial(section.Value(L"SERIAL", 32), release.serial) &&
        ParseManifestTime(section.Value(L"EXPIRES", 32), release.expires);
}

ULONGLONG CurrentUtcTime()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

CAcceptedSerial::CAcceptedSerial(const std::wstring& installFolder)
    : m_path(WithBackslash(installFolder) + ProgramContract::kUpdaterStateFile)
{ }

unsigned long long CAcceptedSerial::Highest() const
{
    wchar_t value[64] = {};
    // A missing file or key leaves the empty default, which the parser refuses, so the result is
    // 0.
    GetPrivateProfileStringW(kStateSection, kSerialKey, L"", value, 64, m_path.c_str());
    unsigned long long serial = 0;
    return ParseManifestSerial(value, serial) ? serial : 0;
}

void CAcceptedSerial::Raise(unsigned long long serial)
{
    // Read again from the file, so an equal or lower serial is never written.
    if (serial <= Highest()) return;
    WritePrivateProfileStringW(kStateSection, kSerialKey, std::to_wstring(serial).c_str(), m_path.c_str());
    // The all-null call flushes the profile cache so the new value reaches the file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}
