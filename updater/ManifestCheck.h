// The downloaded manifest is checked whole before the updater acts on any of
// it: its signature by the publisher's key, its freshness (serial and expiry
// time), and then every FILE, SETUP and RUN entry. One refused entry refuses
// the manifest, so nothing is fetched, closed, moved or started for a
// manifest that is only partly acceptable. The bytes are read once; what was
// checked is what the entries hold.
#pragma once

#include "ManifestEntries.h"
#include "ManifestFreshness.h"

#include <string>

class CManifestCheck
{
public:
    // `manifestBytes`: the whole file as it came, signature included.
    CManifestCheck(const std::string& manifestBytes, const std::wstring& installFolder);

    // A replay of an installation that was accepted before may be older
    // than its expiry time allows; its serial must still be the highest.
    void AllowExpired() { m_allowExpired = true; }

    // True when the signature verifies, the manifest is fresh and every
    // entry is acceptable; each refusal is logged. The entries are read only
    // once the signature holds.
    bool Accept();

    // Which rule refused the manifest, and the value it refused where that
    // is no secret: for the failure record.
    const std::wstring& Refusal() const { return m_refusal; }

    const ManifestRelease& Release() const { return m_release; }
    const std::string& Bytes() const { return m_bytes; }

    // The entries Accept read and checked; none before it or after a refusal
    // of the signature.
    const CManifestEntries& Entries() const { return m_entries; }

private:
    enum ValueKind { PlainValue, SecretValue };
    bool Refuse(const std::wstring& what, const std::wstring& value, ValueKind kind = PlainValue) const;
    bool CheckFreshness();
    bool CheckFileEntries() const;
    bool CheckSetupEntry() const;
    bool CheckRunEntries() const;

    std::string m_bytes;
    std::wstring m_installFolder;
    bool m_allowExpired = false;
    ManifestRelease m_release;
    CManifestEntries m_entries;
    mutable std::wstring m_refusal;
};
