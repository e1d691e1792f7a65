// How fresh a manifest must be: its serial above every one accepted before,
// its expiry ahead of the check but not too far, read as a UTC instant.
#include "UpdateManifestCheckFixture.h"

#include "ManifestFreshness.h"
#include "ManifestRules.h"

#include <gtest/gtest.h>

namespace {

// A signed manifest stays signed for ever: it counts only with a serial and
// an expiry time, both in the one form a publisher writes.
TEST_F(UpdateManifestTest, AManifestWithoutAUsableSerialAndExpiryIsAFailedCheck)
{
    const std::string entries =
        "[SETUP]\r\nVERSION=9999.0\r\nFILE=9999\r\nNAME=setup.exe\r\nURL=" + Encipher("http://h/setup.exe") + "\r\n" +
        Digest("");
    const char* const releases[] = {
        "[MANIFEST]\r\n",
        "[MANIFEST]\r\nEXPIRES=2099-01-01T00:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=7\r\n",
        "[MANIFEST]\r\nSERIAL=-7\r\nEXPIRES=2099-01-01T00:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=0x10\r\nEXPIRES=2099-01-01T00:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=1234567890123456789\r\nEXPIRES=2099-01-01T00:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=2099-01-01\r\n",
        "[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=2099-02-31T00:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=2099-01-01T24:00:00Z\r\n",
        "[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=2099-01-01 00:00:00Z\r\n",
        // No such section at all (the name in a value keeps the signer from adding one).
        "[OTHER]\r\nNOTE=[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=2099-01-01T00:00:00Z\r\n",
    };
    for (const char* release : releases) {
        SCOPED_TRACE(release);
        WriteManifest(release + entries);
        EXPECT_EQ(static_cast<UINT>(WM_MANIFEST_FAILED), RunCheck());
        EXPECT_TRUE(QueuedUrls().empty());
    }
    WriteManifest("[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=" + ExpiresInDays(30) + "\r\n" + entries);
    EXPECT_EQ(WM_UPDATE_NEW_VERSION, RunCheck());
}

// A manifest that would stay good for years would stay a replayable answer
// as long: its expiry may lie a year and a day ahead at the most.
TEST_F(UpdateManifestTest, AnExpiryFurtherAheadThanTheBoundIsAFailedCheck)
{
    const std::string entries =
        "[SETUP]\r\nVERSION=9999.0\r\nFILE=9999\r\nNAME=setup.exe\r\nURL=" + Encipher("http://h/setup.exe") + "\r\n" +
        Digest("");
    const struct
    {
        std::string expires;
        UINT result;
    } cases[] = {
        { "9999-12-31T00:00:00Z", WM_MANIFEST_FAILED },
        { ExpiresInDays(kMaxManifestLifetimeDays + 1), WM_MANIFEST_FAILED },
        { ExpiresInDays(kMaxManifestLifetimeDays - 1), WM_UPDATE_NEW_VERSION },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        WriteManifest("[MANIFEST]\r\nSERIAL=7\r\nEXPIRES=" + c.expires + "\r\n" + entries);
        EXPECT_EQ(c.result, RunCheck());
    }
}

// The highest serial accepted is kept beside the updater's other state: a
// replayed older manifest is refused, the same or a newer one is good.
TEST_F(UpdateManifestTest, AManifestOfALowerSerialThanOneAcceptedIsRefused)
{
    const std::string newest = "[SETUP]\r\nVERSION=" + ToAnsi(m_installedVersion) + "\r\n";
    auto release = [](int serial) {
        return "[MANIFEST]\r\nSERIAL=" + std::to_string(serial) + "\r\nEXPIRES=" + ExpiresInDays(30) + "\r\n";
    };
    const struct
    {
        int serial;
        UINT result;
        int kept;
    } steps[] = {
        { 5, WM_UPDATE_ALREADY_NEWEST, 5 }, { 4, WM_MANIFEST_FAILED, 5 }, { 5, WM_UPDATE_ALREADY_NEWEST, 5 },
        { 9, WM_UPDATE_ALREADY_NEWEST, 9 }, { 1, WM_MANIFEST_FAILED, 9 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.serial);
        WriteManifest(release(step.serial) + newest);
        EXPECT_EQ(step.result, RunCheck());
        EXPECT_EQ(static_cast<unsigned long long>(step.kept), CAcceptedSerial(m_dialog.installFolder).Highest());
    }
}

// An expired manifest says nothing about what is new: a failed check, never
// "already the newest", in every mode.
TEST_F(UpdateManifestTest, AnExpiredManifestIsAFailedCheck)
{
    const std::string newest = "[SETUP]\r\nVERSION=" + ToAnsi(m_installedVersion) + "\r\n";
    for (WORD mode : { UpdateModeInteractive, UpdateModeSilent, UpdateModeForced }) {
        SCOPED_TRACE(mode);
        m_dialog.mode = mode;
        WriteManifest("[MANIFEST]\r\nSERIAL=3\r\nEXPIRES=2020-01-01T00:00:00Z\r\n[RUN]\r\nMODE=1\r\n" + newest);
        EXPECT_EQ(static_cast<UINT>(WM_MANIFEST_FAILED), RunCheck());
        EXPECT_EQ(mode, m_dialog.mode);
        EXPECT_EQ(0ull, CAcceptedSerial(m_dialog.installFolder).Highest());
    }
    WriteManifest("[MANIFEST]\r\nSERIAL=3\r\nEXPIRES=" + ExpiresInDays(30) + "\r\n" + newest);
    EXPECT_EQ(WM_UPDATE_ALREADY_NEWEST, RunCheck());
}

// Minutes the local clock is ahead of UTC (negative west of it).
long LocalMinutesAheadOfUtc()
{
    SYSTEMTIME local = {}, utc = {};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME localFile = {}, utcFile = {};
    SystemTimeToFileTime(&local, &localFile);
    SystemTimeToFileTime(&utc, &utcFile);
    const LONGLONG ahead =
        static_cast<LONGLONG>((static_cast<ULONGLONG>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime) -
        static_cast<LONGLONG>((static_cast<ULONGLONG>(utcFile.dwHighDateTime) << 32) | utcFile.dwLowDateTime);
    return static_cast<long>((ahead + 300000000LL) / 600000000LL);
}

// EXPIRES is a UTC instant wherever the user's clock is: read against the
// local clock, a manifest is refused hours early east of UTC and an expired
// one accepted for hours west of it. The test run starts this case again
// nine hours east and five west of UTC (Wine takes the zone from TZ), naming
// the side in LUMORA_TEST_TIME_ZONE.
TEST_F(UpdateManifestTest, TheExpiryIsAUtcInstantInEveryTimeZone)
{
    const std::wstring side = Env(L"LUMORA_TEST_TIME_ZONE");
    const long ahead = LocalMinutesAheadOfUtc();
    if (side == L"east") {
        ASSERT_GE(ahead, 4 * 60) << "the run was to be at least four hours east of UTC";
    }
    if (side == L"west") {
        ASSERT_LE(ahead, -4 * 60) << "the run was to be at least four hours west of UTC";
    }
    const std::string newest = "[SETUP]\r\nVERSION=" + ToAnsi(m_installedVersion) + "\r\n";
    const struct
    {
        int hours;
        UINT result;
    } cases[] = { { -2, WM_MANIFEST_FAILED }, { 2, WM_UPDATE_ALREADY_NEWEST } };
    for (const auto& c : cases) {
        const std::string expires = ExpiresInHours(c.hours);
        SCOPED_TRACE("EXPIRES=" + expires + ", the local clock " + std::to_string(ahead) + " minutes ahead of UTC");
        WriteManifest("[MANIFEST]\r\nSERIAL=3\r\nEXPIRES=" + expires + "\r\n" + newest);
        EXPECT_EQ(c.result, RunCheck()) << (c.hours < 0 ? "an expired manifest was accepted"
                                                        : "a manifest not yet expired was refused");
    }
}

} // namespace
