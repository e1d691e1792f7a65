// One incremental SHA-256 over the platform's CNG.
#pragma once

#include <windows.h>

#include <string>

class Sha256Hash
{
public:
    Sha256Hash();
    ~Sha256Hash();
    Sha256Hash(const Sha256Hash&) = delete;
    Sha256Hash& operator=(const Sha256Hash&) = delete;

    bool Add(const void* data, ULONG size);
    // The 32 raw bytes; empty when the platform cannot hash. Ends the hash.
    std::string Finish();

private:
    void* m_algorithm = nullptr;
    void* m_hash = nullptr;
};
