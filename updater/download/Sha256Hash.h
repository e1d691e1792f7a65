// One incremental SHA-256 over Nettle. The platform's CNG hash runs as plain
// C under Wine, slower than a loopback transfer; Nettle's takes the
// processor's SHA instructions where there are some.
#pragma once

#include <nettle/sha2.h>
#include <windows.h>

#include <string>

class Sha256Hash
{
public:
    Sha256Hash();
    Sha256Hash(const Sha256Hash&) = delete;
    Sha256Hash& operator=(const Sha256Hash&) = delete;

    // False once the hash has ended.
    bool Add(const void* data, ULONG size);
    // The 32 raw bytes; empty when the hash has already ended. Ends the hash.
    std::string Finish();

private:
    sha256_ctx m_context;
    bool m_finished = false;
};
