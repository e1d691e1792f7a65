/*
 * Wraps a Nettle sha256_ctx. Add feeds bytes until Finish writes the 32-byte digest once and marks
 * the hash ended, after which Add returns false and Finish returns empty.
 */
#include "Sha256Hash.h"

Sha256Hash::Sha256Hash()
{
    sha256_init(&m_context);
}

bool Sha256Hash::Add(const void* data, ULONG size)
{
    if (m_finished) return false;
    if (size == 0) return true;
    sha256_update(&m_context, size, static_cast<const uint8_t*>(data));
    return true;
}

std::string Sha256Hash::Finish()
{
    if (m_finished) return std::string();
    m_finished = true;
    uint8_t out[SHA256_DIGEST_SIZE] = {};
    sha256_digest(&m_context, sizeof(out), out);
    return std::string(reinterpret_cast<const char*>(out), sizeof(out));
}
