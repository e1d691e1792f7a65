// The hash every downloaded file, the saved list's seal and the manifest's
// signature are checked with: known answers for messages fed whole and in
// pieces of every awkward size, and a hash that ends once.
#include "Sha256Hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ToHex(const std::string& raw)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : raw) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Bytes 0, 1, ... 250, 0, 1, ...: no two neighbouring blocks alike, so a
// piece hashed twice, dropped or out of its place changes the answer.
std::string Counting(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Fed in pieces whose sizes go round `pieces`; the last one is what is left.
std::string HashInPieces(const std::string& message, const std::vector<size_t>& pieces)
{
    Sha256Hash sha;
    size_t at = 0;
    for (size_t k = 0; at < message.size(); k = (k + 1) % pieces.size()) {
        const size_t size = std::min(pieces[k], message.size() - at);
        EXPECT_TRUE(sha.Add(message.data() + at, static_cast<ULONG>(size)));
        at += size;
    }
    return ToHex(sha.Finish());
}

struct KnownAnswer
{
    const char* name;
    std::string message;
    const char* sha256;
};

std::vector<KnownAnswer> KnownAnswers()
{
    return {
        { "empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "896 bits",
          "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
          "rstu",
          "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { "a million a", std::string(1000000, 'a'),
          "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
        // The lengths about the last block's padding: the length field fits
        // after the end mark up to 55 bytes, from 56 on it takes a block more.
        { "55 counting", Counting(55), "463eb28e72f82e0a96c0a4cc53690c571281131f672aa229e0d45ae59b598b59" },
        { "56 counting", Counting(56), "da2ae4d6b36748f2a318f23e7ab1dfdf45acdc9d049bd80e59de82a60895f562" },
        { "63 counting", Counting(63), "29af2686fd53374a36b0846694cc342177e428d1647515f078784d69cdb9e488" },
        { "64 counting", Counting(64), "fdeab9acf3710362bd2658cdc9a29e8f9c757fcf9811603a8c447cd1d9151108" },
        { "65 counting", Counting(65), "4bfd2c8b6f1eec7a2afeb48b934ee4b2694182027e6d0fc075074f2fabb31781" },
        { "100000 counting", Counting(100000), "cd2df694e424bc7968cc37f47751019e5ca0cd1bdf2e479ea537c3a1c32ee1aa" },
    };
}

TEST(Sha256HashTest, KnownAnswersWhateverTheSizeOfThePieces)
{
    // Whole; byte by byte; pieces that end short of, on and past a 64-byte
    // block and straddle two; the engine's read sizes, not block multiples.
    const std::vector<std::pair<const char*, std::vector<size_t>>> feeds = {
        { "whole", { ~size_t(0) >> 1 } },
        { "bytes", { 1 } },
        { "about a block", { 1, 63, 64, 65, 7, 127, 128, 3 } },
        { "uneven", { 13, 200, 31, 4099 } },
        { "read sizes", { 16384, 4093, 65536 + 17 } },
    };
    for (const KnownAnswer& answer : KnownAnswers()) {
        for (const auto& feed : feeds) {
            EXPECT_EQ(answer.sha256, HashInPieces(answer.message, feed.second))
                << answer.name << ", fed " << feed.first;
        }
    }
}

TEST(Sha256HashTest, EmptyPiecesAddNothing)
{
    Sha256Hash sha;
    EXPECT_TRUE(sha.Add("", 0));
    EXPECT_TRUE(sha.Add("ab", 2));
    EXPECT_TRUE(sha.Add(nullptr, 0));
    EXPECT_TRUE(sha.Add("c", 1));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", ToHex(sha.Finish()));
}

TEST(Sha256HashTest, TheHashEndsAtItsFinish)
{
    Sha256Hash sha;
    ASSERT_TRUE(sha.Add("abc", 3));
    const std::string raw = sha.Finish();
    EXPECT_EQ(32u, raw.size());
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", ToHex(raw));
    EXPECT_FALSE(sha.Add("abc", 3)) << "bytes taken after the end";
    EXPECT_EQ("", sha.Finish()) << "a second answer after the end";
}

} // namespace
