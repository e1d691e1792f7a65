/*
 * Appends and checks the list's seal: a SHA-256 of the content, encrypted with CryptProtectData
 * under a fixed entropy string, then the encrypted blob's length and a four-byte mark. Attach and
 * Detach both use DigestOf and the same Entropy blob. A file that lacks the mark, has a bad
 * length, or holds a seal that fails to decrypt or match comes back as unsealed content.
 */
#include "ListSeal.h"

#include "Sha256Hash.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

namespace {

const char kMark[4] = { 'L', 'S', 'L', '1' };
// 4 bytes of seal length plus the 4 mark bytes, so 8 bytes of trailer.
const size_t kTrailerSize = sizeof(DWORD) + sizeof(kMark);

// A seal belongs to this purpose only: a blob protected for anything else
// this user keeps does not open as one.
DATA_BLOB Entropy()
{
    static char purpose[] = "Lumora updatefile.list";
    // The length leaves out the terminating NUL. Protecting and unprotecting both use this same
    // length.
    DATA_BLOB entropy = { static_cast<DWORD>(strlen(purpose)), reinterpret_cast<BYTE*>(purpose) };
    return entropy;
}

DATA_BLOB BlobOf(const std::string& bytes)
{
    DATA_BLOB blob = { static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())) };
    return blob;
}

std::string TakeBlob(DATA_BLOB& blob)
{
    // The output buffer is allocated by the crypt API and freed with LocalFree, once its bytes
    // have been copied.
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::string CListSeal::DigestOf(const std::string& bytes)
{
    Sha256Hash hash;
    // An empty string tells the callers that hashing failed.
    if (!hash.Add(bytes.data(), static_cast<ULONG>(bytes.size()))) return std::string();
    return hash.Finish();
}

std::string CListSeal::Attach(const std::string& content)
{
    const std::string digest = DigestOf(content);
    DATA_BLOB input = BlobOf(digest);
    DATA_BLOB entropy = Entropy();
    DATA_BLOB output = {};
    // When hashing or sealing fails, the plain content is written, and Detach later reads it back
    // with false.
    if (digest.empty() ||
        !CryptProtectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return content;
    const std::string seal = TakeBlob(output);
    const DWORD size = static_cast<DWORD>(seal.size());
    return content + seal + std::string(reinterpret_cast<const char*>(&size), sizeof(size)) +
        std::string(kMark, sizeof(kMark));
}

bool CListSeal::Detach(const std::string& file, std::string& content)
{
    content = file;
    if (file.size() < kTrailerSize || memcmp(file.data() + file.size() - sizeof(kMark), kMark, sizeof(kMark)) != 0)
        return false;
    DWORD size = 0;
    memcpy(&size, file.data() + file.size() - kTrailerSize, sizeof(size));
    // For a 100-byte file with a size word of 40, sealAt is 100 − 8 − 40 = 52. A size word of 300
    // is refused.
    if (size > file.size() - kTrailerSize) return false;
    const size_t sealAt = file.size() - kTrailerSize - size;
    content = file.substr(0, sealAt);
    const std::string seal = file.substr(sealAt, size);
    DATA_BLOB input = BlobOf(seal);
    DATA_BLOB entropy = Entropy();
    DATA_BLOB output = {};
    if (!CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return false;
    const std::string digest = DigestOf(content);
    // The decrypted digest must equal a fresh digest of the bytes in front of the seal.
    return !digest.empty() && TakeBlob(output) == digest;
}
