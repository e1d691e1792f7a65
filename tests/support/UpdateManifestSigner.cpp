/*
 * Produces manifests signed the way the updater checks them. Sign first prepends a [MANIFEST]
 * section if the text has none and ends the text with a line end, then signs exactly those bytes
 * with ECDSA P-256 through CNG and appends a [SIGNATURE] section holding the hex signature. The
 * two private keys come from build-time hex macros. The expiry helpers format UTC times for
 * EXPIRES, and the digest helpers write the SIZE and SHA256 lines of a file entry.
 */
#include "UpdateManifestSigner.h"

#include "FileDigest.h"
#include "ManifestSignature.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// A P-256 coordinate or private scalar is 32 bytes, so the private blob X||Y||d is 96 bytes and
// the r||s signature is 64.
const size_t kCoordBytes = 32;

// X||Y||d of an ECDSA P-256 key, signing with CNG.
std::string SignBody(const std::string& privateBlobHex, const std::string& body)
{
    std::string key = CManifestSignature::FromHex(privateBlobHex);
    std::string hash = Sha256Of(body);
    // The key must hex-decode to exactly 96 bytes. Anything else, or a hash that could not be
    // made, throws before CNG is touched.
    if (key.size() != 3 * kCoordBytes || hash.empty()) throw std::runtime_error("test key or hash unusable");
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE handle = nullptr;
    // CNG's private ECC blob layout: a BCRYPT_ECCKEY_BLOB header (magic, cbKey = 32) followed
    // directly by X, Y and d.
    std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + key.size());
    BCRYPT_ECCKEY_BLOB header = { BCRYPT_ECDSA_PRIVATE_P256_MAGIC, static_cast<ULONG>(kCoordBytes) };
    memcpy(blob.data(), &header, sizeof(header));
    memcpy(blob.data() + sizeof(header), key.data(), key.size());
    unsigned char signature[2 * kCoordBytes] = {};
    ULONG length = 0;
    // Each CNG step must return 0 (success), and the chain stops at the first one that fails. A
    // signature shorter than 64 bytes also counts as a failure.
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) == 0 &&
        BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPRIVATE_BLOB, &handle, blob.data(),
                            static_cast<ULONG>(blob.size()), 0) == 0 &&
        BCryptSignHash(handle, nullptr, reinterpret_cast<PUCHAR>(&hash[0]), static_cast<ULONG>(hash.size()), signature,
                       sizeof(signature), &length, 0) == 0 &&
        length == sizeof(signature);
    // Both handles are released before the throw below, so a failed signing leaks neither.
    if (handle) BCryptDestroyKey(handle);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok) throw std::runtime_error("CNG could not sign with the test key");
    // 64 bytes, r then s, become 128 hex characters.
    return ToHex(std::string(reinterpret_cast<char*>(signature), sizeof(signature)));
}

// Every published manifest says how fresh it is; a test that is about
// freshness writes its own section, the others get one that stays good.
std::string WithRelease(const std::string& text)
{
    // Any "[MANIFEST]" anywhere in the text keeps the text as it is.
    if (text.find("[MANIFEST]") != std::string::npos) return text;
    return "[MANIFEST]\r\nSERIAL=1\r\nEXPIRES=" + ExpiresInDays(30) + "\r\n" + text;
}

// The signature covers the text after the section is added and the line end is fixed, which is
// exactly every byte before "[SIGNATURE]". Changing the text after SignBody would make the
// signature not match.
std::string Sign(const std::string& privateBlobHex, std::string text)
{
    text = WithRelease(text);
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    return text + "[SIGNATURE]\r\nECDSA=" + SignBody(privateBlobHex, text) + "\r\n";
}

} // namespace

// FILETIME counts 100 ns ticks, so one hour is 3600 × 10^7 ticks. hours is widened to 64 bits
// before multiplying, and a negative product wraps around in the unsigned add, moving the time
// back. The output has the form YYYY-MM-DDThh:mm:ssZ.
std::string ExpiresInHours(int hours)
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER when;
    when.LowPart = now.dwLowDateTime;
    when.HighPart = now.dwHighDateTime;
    when.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(hours) * 3600 * 10000000LL);
    FILETIME later = { when.LowPart, when.HighPart };
    SYSTEMTIME utc = {};
    FileTimeToSystemTime(&later, &utc);
    char text[32];
    snprintf(text, sizeof(text), "%04u-%02u-%02uT%02u:%02u:%02uZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
             utc.wMinute, utc.wSecond);
    return text;
}

// days × 24 is computed in int.
std::string ExpiresInDays(int days)
{
    return ExpiresInHours(days * 24);
}

// The key is the hex blob from the LUMORA_UPDATE_TEST_PRIVATE_KEY macro.
std::string SignedManifest(const std::string& text)
{
    return Sign(LUMORA_UPDATE_TEST_PRIVATE_KEY, text);
}

std::string SignedWithOtherKey(const std::string& text)
{
    return Sign(LUMORA_UPDATE_OTHER_TEST_PRIVATE_KEY, text);
}

// Bytes "abc" with suffix "1" give "SIZE1=3\r\nSHA2561=<hex of its SHA-256>\r\n", since the suffix
// follows "SHA256" directly.
std::string DigestKeys(const std::string& bytes, const std::string& suffix)
{
    return "SIZE" + suffix + "=" + std::to_string(bytes.size()) + "\r\nSHA256" + suffix + "=" + ToHex(Sha256Of(bytes)) +
        "\r\n";
}

// Throws when the file cannot be read. digest.sha256 is used as it is, while DigestKeys
// hex-encodes its raw hash itself.
std::string DigestKeysOfFile(const std::wstring& path, const std::string& suffix)
{
    FileDigest digest;
    if (!ComputeFileDigest(path, digest)) throw std::runtime_error("cannot read a file to describe");
    return "SIZE" + suffix + "=" + std::to_string(digest.size) + "\r\nSHA256" + suffix + "=" + digest.sha256 + "\r\n";
}
