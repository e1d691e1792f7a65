#include "Sha256Hash.h"

#include <bcrypt.h>

namespace {
const size_t kShaBytes = 32;
}

Sha256Hash::Sha256Hash()
{
    if (BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
        m_algorithm = nullptr;
        return;
    }
    if (BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0) != 0) m_hash = nullptr;
}

Sha256Hash::~Sha256Hash()
{
    if (m_hash) BCryptDestroyHash(m_hash);
    if (m_algorithm) BCryptCloseAlgorithmProvider(m_algorithm, 0);
}

bool Sha256Hash::Add(const void* data, ULONG size)
{
    return m_hash && BCryptHashData(m_hash, static_cast<PUCHAR>(const_cast<void*>(data)), size, 0) == 0;
}

std::string Sha256Hash::Finish()
{
    unsigned char out[kShaBytes] = {};
    if (!m_hash || BCryptFinishHash(m_hash, out, sizeof(out), 0) != 0) return std::string();
    BCryptDestroyHash(m_hash);
    m_hash = nullptr;
    return std::string(reinterpret_cast<char*>(out), sizeof(out));
}
