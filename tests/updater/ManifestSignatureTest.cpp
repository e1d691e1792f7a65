// The signature check of the update manifest and the file digests, on CNG
// as the updater uses it; the signatures come from the tests' key pair.
#include "AnsiText.h"
#include "BackgroundSha256.h"
#include "FileDigest.h"
#include "ManifestSignature.h"
#include "UpdateManifestSigner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const std::string kManifest = "[RUN]\r\nMODE=1\r\n[SETUP]\r\nVERSION=9.9\r\nNAME=setup.exe\r\n";

CManifestSignature Verifier()
{
    return CManifestSignature::WithBuiltInKey();
}

TEST(ManifestSignature, TheTestsKeyIsTrustedAndItsSignatureVerifies)
{
    EXPECT_TRUE(Verifier().Verify(SignedManifest(kManifest)));
    // Line feeds alone are signed as they stand too.
    EXPECT_TRUE(Verifier().Verify(SignedManifest("[SETUP]\nVERSION=1.0\n")));
}

TEST(ManifestSignature, AnythingButTheSignedBytesWithTheirTailIsRefused)
{
    const std::string good = SignedManifest(kManifest);
    const size_t tail = good.find("[SIGNATURE]");
    const size_t hex = good.find("ECDSA=") + 6;
    std::string flippedBody = good;
    flippedBody[10] ^= 0x01;
    std::string flippedSignature = good;
    flippedSignature[hex + 5] = flippedSignature[hex + 5] == '0' ? '1' : '0';
    std::string upperHex = good;
    for (size_t i = hex; i < hex + 128; ++i) upperHex[i] = static_cast<char>(toupper(upperHex[i]));
    struct Case
    {
        const char* what;
        std::string data;
    } cases[] = {
        { "no signature", kManifest },
        { "a bit of the manifest flipped", flippedBody },
        { "a digit of the signature changed", flippedSignature },
        { "signed by another key", SignedWithOtherKey(kManifest) },
        { "text after the signature line", good + "[RUN]\r\nMODE=1\r\n" },
        { "a second line end after it", good + "\r\n" },
        { "the signature line cut short", good.substr(0, good.size() - 10) },
        { "no signature line", good.substr(0, tail) + "[SIGNATURE]\r\n" },
        { "upper-case hex", upperHex },
        { "a second signature section", SignedManifest(good) },
        { "an entry added before the tail", good.substr(0, tail) + "[RUN]\r\nMODE=1\r\n" + good.substr(tail) },
        { "the header inside a line", good.substr(0, tail - 2) + good.substr(tail) },
        { "empty", std::string() },
    };
    for (const Case& c : cases) EXPECT_FALSE(Verifier().Verify(c.data)) << c.what;
    EXPECT_TRUE(Verifier().Verify(good));
}

TEST(ManifestSignature, TheTailMaySkipItsLastLineEnd)
{
    std::string good = SignedManifest(kManifest);
    EXPECT_TRUE(Verifier().Verify(good.substr(0, good.size() - 2)));
}

TEST(ManifestSignature, AnotherPublicKeyVerifiesNothingOfOurs)
{
    std::string data = SignedManifest(kManifest);
    std::string key = CManifestSignature::FromHex(std::string(128, 'a'));
    EXPECT_FALSE(CManifestSignature(key).Verify(data));
    EXPECT_FALSE(CManifestSignature(std::string()).Verify(data));
}

// The values of r and s that ECDSA rules out (0, and the group order n and
// beyond) verify nothing, whatever the rest of the signature is.
TEST(ManifestSignature, OutOfRangeSignatureValuesAreRefused)
{
    const std::string good = SignedManifest(kManifest);
    const size_t hex = good.find("ECDSA=") + 6;
    const std::string r = good.substr(hex, 64);
    const std::string s = good.substr(hex + 64, 64);
    const std::string zero(64, '0');
    const std::string order = "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551";
    const std::string beyond(64, 'f');
    const std::pair<std::string, std::string> cases[] = {
        { zero, s }, { r, zero }, { zero, zero }, { order, s }, { r, order }, { beyond, s }, { r, beyond },
    };
    for (const auto& values : cases) {
        std::string data = good;
        data.replace(hex, 128, values.first + values.second);
        EXPECT_FALSE(Verifier().Verify(data)) << values.first << " " << values.second;
    }
    EXPECT_TRUE(Verifier().Verify(good));
}

// A file's whole size counts: one of 4 GiB and a manifest's length is no
// manifest, although the low 32 bits of its size are that length and its
// first bytes a signed manifest.
TEST(ManifestSignature, AFileOfMoreThanFourGibibytesIsNoManifest)
{
    const std::string manifest = SignedManifest(kManifest);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"lumora_huge_manifest.ini";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, manifest.data(), static_cast<DWORD>(manifest.size()), &written, nullptr));
    LARGE_INTEGER end;
    end.QuadPart = (1LL << 32) + static_cast<LONGLONG>(manifest.size());
    // The volume keeps the gap as a hole: no 4 GiB are written.
    const bool grown = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!grown) {
        DeleteFileW(path.c_str());
        GTEST_SKIP() << "this volume takes no file of 4 GiB";
    }
    std::string bytes;
    EXPECT_FALSE(CManifestSignature::ReadManifestFile(path, bytes));
    EXPECT_FALSE(Verifier().VerifyFile(path));

    // Cut back to the manifest, the same file is read whole and verifies.
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    end.QuadPart = static_cast<LONGLONG>(manifest.size());
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_TRUE(CManifestSignature::ReadManifestFile(path, bytes));
    EXPECT_EQ(manifest, bytes);
    EXPECT_TRUE(Verifier().VerifyFile(path));
    DeleteFileW(path.c_str());
}

// The publisher's tool (tools/sign_update.py, run by the build) and the
// updater agree: its signature verifies, and it replaced the stale one.
TEST(ManifestSignature, TheSigningToolsManifestVerifies)
{
    std::ifstream file(LUMORA_TEST_BUILD_DIR L"\\tests\\tool_signed_manifest.ini", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Verifier().Verify(data));
    EXPECT_EQ(4, std::count(data.begin(), data.end(), '[')); // MANIFEST, RUN, SETUP and one SIGNATURE
    EXPECT_EQ(std::string::npos, data.find(std::string(128, '0')));
    std::string body, signature;
    ASSERT_TRUE(CManifestSignature::Split(data, body, signature));
    EXPECT_EQ(0u, body.find("[MANIFEST]\r\nSERIAL=1\r\n"));
    EXPECT_NE(std::string::npos, body.find("[RUN]\r\nMODE=1\r\n"));
}

TEST(FileDigest, SizeAndShaOfKnownBytes)
{
    // SHA-256 of "abc" (FIPS 180-2 example).
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", ToHex(Sha256Of("abc")));
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    std::string file = std::string(path) + "lumora_digest_test.bin";
    std::ofstream(file, std::ios::binary) << "abc";
    FileDigest digest;
    ASSERT_TRUE(ComputeFileDigest(FromAnsi(file), digest));
    EXPECT_EQ(3u, digest.size);
    EXPECT_EQ(ToHex(Sha256Of("abc")), digest.sha256);
    EXPECT_TRUE(FileMatchesDigest(FromAnsi(file), digest));
    std::ofstream(file, std::ios::binary) << "abd";
    EXPECT_FALSE(FileMatchesDigest(FromAnsi(file), digest));
    DeleteFileA(file.c_str());
    EXPECT_FALSE(FileMatchesDigest(FromAnsi(file), digest));
}

// The hash taken beside a transfer is the hash of the bytes in the order
// they were handed over, although the buffer they came in is written over at
// once (as the read buffer is) and more than the queue holds waits for the
// hash; one dropped unfinished with bytes still queued ends.
TEST(FileDigest, TheHashBesideTheTransferIsThatOfTheBytesInOrder)
{
    std::string bytes(3 * BackgroundSha256::kMaxQueuedBytes + 12345, '\0');
    unsigned seed = 1;
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 23);
    }
    const size_t pieces[] = { 1, 7, 65536, 262144, 1000003, 262144 };
    BackgroundSha256 sha;
    std::vector<char> buffer;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        const size_t size = std::min(pieces[i % 6], bytes.size() - at);
        buffer.assign(bytes.begin() + at, bytes.begin() + at + size);
        ASSERT_TRUE(sha.Add(buffer.data(), static_cast<DWORD>(size)));
        std::fill(buffer.begin(), buffer.end(), 'x');
        at += size;
    }
    EXPECT_EQ(ToHex(Sha256Of(bytes)), ToHex(sha.Finish()));

    auto dropped = std::make_unique<BackgroundSha256>();
    for (size_t offset = 0; offset + 262144 <= bytes.size(); offset += 262144)
        dropped->Add(bytes.data() + offset, 262144);
    dropped.reset();
}

TEST(FileDigest, ManifestValuesAreParsedStrictly)
{
    const std::wstring sha = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    FileDigest digest;
    ASSERT_TRUE(ParseFileDigest(L"3", sha, digest));
    EXPECT_EQ(3u, digest.size);
    EXPECT_EQ(ToHex(Sha256Of("abc")), digest.sha256);
    struct Case
    {
        std::wstring size, sha;
    } refused[] = {
        { L"", sha },           { L"3", L"" },           { L"-3", sha },       { L"3x", sha },
        { L"4294967296", sha }, { L"3", sha.substr(1) }, { L"3", sha + L"0" }, { L"3", L"g" + sha.substr(1) },
    };
    for (const Case& c : refused) {
        FileDigest unused;
        EXPECT_FALSE(ParseFileDigest(c.size, c.sha, unused));
    }
}

} // namespace
