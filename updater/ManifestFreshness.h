// What keeps an old signed manifest from being good for ever. Each manifest
// carries, inside what is signed,
//
//   [MANIFEST]
//   SERIAL=<decimal, higher in each manifest published>
//   EXPIRES=<YYYY-MM-DDTHH:MM:SSZ, UTC>
//
// The updater keeps the highest serial it accepted beside its other state
// ("updstate.ini" in the install folder) and refuses a manifest with a lower
// one; a manifest past its expiry time, or with one further ahead than a
// year and a day, is a failed check.
#pragma once

#include "IniSection.h"

#include <windows.h>

#include <string>

// How far ahead of the check an EXPIRES may lie: a manifest that stays good
// for longer would stay a replayable answer for as long, so it is refused.
const unsigned kMaxManifestLifetimeDays = 366;
const ULONGLONG kMaxManifestLifetime = ULONGLONG(kMaxManifestLifetimeDays) * 24 * 3600 * 10000000;

struct ManifestRelease
{
    unsigned long long serial = 0;
    ULONGLONG expires = 0; // 100 ns steps since 1601, UTC, as a FILETIME
};

// False unless SERIAL is 1 to 18 decimal digits and EXPIRES a valid time in
// the one form above.
bool ReadManifestRelease(const CIniSection& section, ManifestRelease& release);

// The serial of a SERIAL text; false when it is not 1 to 18 decimal digits.
bool ParseManifestSerial(const std::wstring& text, unsigned long long& serial);
// The time of an EXPIRES text; false when it is not one.
bool ParseManifestTime(const std::wstring& text, ULONGLONG& time);

ULONGLONG CurrentUtcTime();

class CAcceptedSerial
{
public:
    explicit CAcceptedSerial(const std::wstring& installFolder);

    // 0 when no manifest was accepted yet (or the state cannot be read).
    unsigned long long Highest() const;
    // Keeps `serial` when it is higher than the one kept.
    void Raise(unsigned long long serial);

private:
    std::wstring m_path;
};
