// The test authority of run_with_tls_nginx.sh (LUMORA_TEST_TLS_AUTHORITY),
// trusted by every program of the Wine prefix while an object lives.
#pragma once

#include <windows.h>

#include <string>

// The test authority among the user's trusted roots while it lives. Wine's
// certificate stores keep what is added through them in memory only, so the
// certificate is written where the user's "Root" store reads it from: a
// registry key named after its SHA-1 with the serialized certificate as its
// "Blob", as on Windows.
class TrustedTestAuthority
{
public:
    TrustedTestAuthority();
    ~TrustedTestAuthority();
    TrustedTestAuthority(const TrustedTestAuthority&) = delete;
    TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;

    bool Added() const { return m_added; }

private:
    std::string m_key;
    bool m_added = false;
};
