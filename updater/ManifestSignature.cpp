/*
 * Splits a manifest into its signed body and a trailing hex signature, and checks that signature
 * with ECDSA P-256 through Windows CNG over the SHA-256 of the body. Split accepts one exact tail
 * layout and refuses a body holding another header line in any case; VerifiedBody adds the size
 * bound and hands the body back only on success. The key comes from hex built into the program and
 * is imported into a fresh CNG key for each check, whose handles CngKey releases when it goes out
 * of scope.
 */
#include "ManifestSignature.h"

#include "DownloadPublic.h"
#include "FileDigest.h"
#include "UpdateTrustKey.h"

#include <windows.h>

#include <bcrypt.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kHeader[] = "[SIGNATURE]";
const char kKey[] = "ECDSA=";
// A P-256 coordinate is 32 bytes: the key X||Y is 64 bytes, and r||s is 64 bytes, written as 128
// hex digits.
const size_t kCoordBytes = 32;
const size_t kSignatureHex = 128;
const DWORD kMaxManifestBytes = CDownloadPublic::kMaxManifestBytes;

bool IsLowerHex(const std::string& text)
{
    for (char ch : text) {
        // Only lowercase is taken in the signature line, though FromHex reads both cases.
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    }
    return true;
}

// Skips one "\n" or "\r\n" at `at`; false when there is none.
bool SkipLineEnd(const std::string& data, size_t& at)
{
    if (data.compare(at, 2, "\r\n") == 0) {
        at += 2;
        return true;
    }
    if (data.compare(at, 1, "\n") == 0) {
        at += 1;
        return true;
    }
    return false;
}

// True when a line of `text` is a signature section header (any case): the
// signed part may not carry one, or two readers could disagree on the tail.
bool HasHeaderLine(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        // Lines split on '\n' with a trailing '\r' dropped, compared whole without case:
        // "[signature]\r" counts, "[SIGNATURE] " with a blank does not.
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == strlen(kHeader) && _stricmp(line.c_str(), kHeader) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class CngKey
{
public:
    explicit CngKey(const std::string& publicKey)
    {
        // With any other length both handles stay null and Verify returns false.
        if (publicKey.size() != 2 * kCoordBytes) return;
        if (BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) != 0) {
            m_algorithm = nullptr;
            return;
        }
        std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + publicKey.size());
        // The blob is this header (magic, then coordinate length) followed by X||Y.
        BCRYPT_ECCKEY_BLOB header = { BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(kCoordBytes) };
        memcpy(blob.data(), &header, sizeof(header));
        memcpy(blob.data() + sizeof(header), publicKey.data(), publicKey.size());
        // A failed import leaves the key null, so every Verify on it fails.
        if (BCryptImportKeyPair(m_algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &m_key, blob.data(),
                                static_cast<ULONG>(blob.size()), 0) != 0)
            m_key = nullptr;
    }
    ~CngKey()
    {
        if (m_key) BCryptDestroyKey(m_key);
        if (m_algorithm) BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    CngKey(const CngKey&) = delete;
    CngKey& operator=(const CngKey&) = delete;

    // BCryptVerifySignature takes non-const buffers, so hash and signature are taken by value; 0
    // is success.
    bool Verify(std::string hash, std::string signature) const
    {
        return m_key &&
            BCryptVerifySignature(m_key, nullptr, reinterpret_cast<PUCHAR>(&hash[0]), static_cast<ULONG>(hash.size()),
                                  reinterpret_cast<PUCHAR>(&signature[0]), static_cast<ULONG>(signature.size()),
                                  0) == 0;
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_KEY_HANDLE m_key = nullptr;
};

} // namespace

// The whole size counts: a file of 4 GiB and a few bytes is no small file.
bool CManifestSignature::ReadManifestFile(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // The size is bounded as 64 bits before narrowing to a DWORD, so 4 GiB plus 5 bytes is refused
    // rather than read as 5 bytes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= kMaxManifestBytes;
    if (ok) {
        const DWORD length = static_cast<DWORD>(size.QuadPart);
        bytes.assign(length, '\0');
        DWORD got = 0;
        // An empty file succeeds without a read; a short read fails.
        ok = length == 0 || (ReadFile(file, &bytes[0], length, &got, nullptr) && got == length);
    }
    CloseHandle(file);
    return ok;
}

CManifestSignature CManifestSignature::WithBuiltInKey()
{
    // Malformed or empty built-in hex gives an empty key, which verifies nothing.
    return CManifestSignature(FromHex(TrustedUpdatePublicKeyHex()));
}

std::string CManifestSignature::FromHex(const std::string& hex)
{
    // An odd length is refused: "0aF" gives empty.
    if (hex.size() % 2 != 0) return std::string();
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char pair[3] = { hex[i], hex[i + 1], '\0' };
        if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1])))
            return std::string();
        // Each pair is one byte: "4f" gives 0x4f.
        bytes += static_cast<char>(strtoul(pair, nullptr, 16));
    }
    return bytes;
}

bool CManifestSignature::Split(const std::string& data, std::string& body, std::string& signature)
{
    // The header is the last one in the file; it must open a line.
    size_t header = data.rfind(kHeader);
    // The last occurrence is taken, and it must stand at the start of the data or right after a
    // '\n'.
    if (header == std::string::npos || (header > 0 && data[header - 1] != '\n')) return false;
    size_t at = header + strlen(kHeader);
    // Exactly one line end after the header, then "ECDSA=" with no blanks.
    if (!SkipLineEnd(data, at) || data.compare(at, strlen(kKey), kKey) != 0) return false;
    at += strlen(kKey);
    // Near the end of the data this is shorter than 128, which the size check refuses.
    std::string hex = data.substr(at, kSignatureHex);
    if (hex.size() != kSignatureHex || !IsLowerHex(hex)) return false;
    at += kSignatureHex;
    // After the hex comes either the end of the data or one line end and then the end: "hex\r\n"
    // passes, "hex\n\n" fails.
    if (at < data.size() && !SkipLineEnd(data, at)) return false;
    if (at != data.size()) return false;
    // The body keeps the line end before the header, so it is signed too.
    body = data.substr(0, header);
    // An earlier header line, such as a lowercase one that rfind would miss, makes the split fail.
    if (HasHeaderLine(body)) return false;
    signature = FromHex(hex);
    return true;
}

bool CManifestSignature::VerifyRaw(const std::string& body, const std::string& signature) const
{
    std::string hash = Sha256Of(body);
    if (hash.empty()) return false;
    return CngKey(m_publicKey).Verify(hash, signature);
}

bool CManifestSignature::Verify(const std::string& data) const
{
    std::string body;
    return VerifiedBody(data, body);
}

bool CManifestSignature::VerifiedBody(const std::string& data, std::string& body) const
{
    std::string signature;
    // The size bound comes first; the body is cleared on any failure so callers never hold
    // unverified bytes.
    if (data.size() > kMaxManifestBytes || !Split(data, body, signature) || !VerifyRaw(body, signature)) {
        body.clear();
        return false;
    }
    return true;
}

bool CManifestSignature::VerifyFile(const std::wstring& path) const
{
    std::string data;
    return ReadManifestFile(path, data) && Verify(data);
}
