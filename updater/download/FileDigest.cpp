/*
 * Computes size-and-SHA-256 digests of files and parses the manifest's SIZE and SHA256 text into
 * the same form. DigestOfHandle hashes a handle from its current position in 1 MiB reads. ToHex
 * turns the raw hash into lowercase hex. ComputeFileDigest opens the file for shared reading and
 * closes it afterwards, while ComputeHandleDigest leaves the caller's handle open. ParseFileDigest
 * also lowercases its hex, so operator== compares like with like.
 */
#include "FileDigest.h"

#include "Sha256Hash.h"

#include <cwctype>
#include <vector>

namespace {

const size_t kReadBlock = 1 << 20;
const size_t kShaBytes = 32;

bool DigestOfHandle(HANDLE file, FileDigest& digest)
{
    LARGE_INTEGER size = {};
    // Files past 32 bits are rejected before any read.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > 0xFFFFFFFFll) return false;
    Sha256Hash sha;
    std::vector<char> block(kReadBlock);
    unsigned long long total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) return false;
        if (got == 0) break;
        if (!sha.Add(block.data(), got)) return false;
        // Counts bytes actually read; from a handle's current position this can be less than the
        // file size, and this count becomes digest.size.
        total += got;
    }
    std::string raw = sha.Finish();
    // An empty result means the hash could not be finished.
    if (raw.empty() || total > 0xFFFFFFFFull) return false;
    digest.size = static_cast<DWORD>(total);
    digest.sha256 = ToHex(raw);
    return true;
}

bool DigestOf(HANDLE file, FileDigest& digest)
{
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = DigestOfHandle(file, digest);
    // The handle is closed whether or not hashing succeeded.
    CloseHandle(file);
    return ok;
}

int HexValue(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
    return -1;
}

} // namespace

std::string ToHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // Byte 0xA7 gives "a7": high nibble, then low nibble.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Sha256Of(const std::string& bytes)
{
    Sha256Hash sha;
    // Empty on failure; otherwise the raw 32 bytes.
    if (!sha.Add(bytes.data(), static_cast<ULONG>(bytes.size()))) return std::string();
    return sha.Finish();
}

// Opened to share with readers only: no one changes the bytes while they are hashed.
bool ComputeHandleDigest(HANDLE file, FileDigest& digest)
{
    return DigestOfHandle(file, digest);
}

bool ComputeFileDigest(const std::wstring& path, FileDigest& digest)
{
    return DigestOf(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
                    digest);
}

bool FileMatchesDigest(const std::wstring& path, const FileDigest& expected)
{
    FileDigest actual;
    // An expected digest with no hash text never matches, whatever the file holds.
    return !expected.sha256.empty() && ComputeFileDigest(path, actual) && actual == expected;
}

bool ParseFileDigest(const std::wstring& sizeText, const std::wstring& shaText, FileDigest& digest)
{
    // A 32-bit value has at most 10 decimal digits, so "4294967296" passes this check and is
    // rejected later by the range check.
    if (sizeText.empty() || sizeText.size() > 10 || shaText.size() != kShaBytes * 2) return false;
    unsigned long long size = 0;
    for (wchar_t ch : sizeText) {
        if (ch < L'0' || ch > L'9') return false;
        size = size * 10 + (ch - L'0');
    }
    if (size > 0xFFFFFFFFull) return false;
    std::string sha;
    for (wchar_t ch : shaText) {
        if (HexValue(ch) < 0) return false;
        // Lowercased so it equals ToHex's output.
        sha += static_cast<char>(towlower(ch));
    }
    digest.size = static_cast<DWORD>(size);
    digest.sha256 = sha;
    return true;
}
