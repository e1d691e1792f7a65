/*
 * Turns a string into a time-limited Base64 text and back, and supplies the MD5, Base64 and text
 * helpers it uses. A StringCipherKey hashes a key string once into key, keyA and keyB. Each cipher
 * call then builds a stream key from keyA and an optional prefix cut from the hash of the current
 * time. Encode runs the byte stream over a body made of a 10-digit expiry stamp, a 16-hex check
 * value of the text with keyB, and the text. It Base64-encodes the result and drops any '='.
 * Decode reads the prefix back, rebuilds the stream, and returns the text only when the stamp and
 * the check value pass; otherwise it returns an empty string.
 */
#include "StringCipher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

// A constant array rather than a std::string: it is ready before any other
// program-wide object is constructed, whatever the order of construction.
const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// Expiry stamp (10 digits) followed by the check value (16 hex digits).
constexpr size_t kStampLength = 10;
constexpr size_t kCheckLength = 16;
// The body starts with 26 header bytes, so a decoded stream must be longer than 26 to carry any
// text.
constexpr size_t kHeaderLength = kStampLength + kCheckLength;

// ---- MD5 (RFC 1321) -------------------------------------------------------

uint32_t RotateLeft(uint32_t x, int n)
{
    // Every caller passes a shift between 4 and 23, so neither shift here reaches 32.
    return (x << n) | (x >> (32 - n));
}

uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}
uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & z) | (y & ~z);
}
uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t)>
void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    // Each step mixes one message word and one constant into a, then rotates and adds b. Transform
    // passes a, b, c and d in turn as the target.
    a = b + RotateLeft(a + Round(b, c, d) + x + t, s);
}

uint32_t LoadLittleEndian(const uint8_t* p)
{
    // Bytes are combined explicitly in little-endian order, so the result does not depend on the
    // host's byte order.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreLittleEndian(uint32_t value, uint8_t* p)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// ---- RC4 over the body ----------------------------------------------------

struct KeyBox
{
    uint8_t box[256];
};

KeyBox ScheduleKey(const std::string& cipherKey)
{
    // The box starts as the identity permutation of 0 to 255. The key bytes repeat cyclically to
    // fill 256 slots. cipherKey is never empty here because it ends with a 32-character MD5 hex.
    KeyBox k;
    uint8_t rnd[256];
    for (int i = 0; i < 256; ++i) {
        k.box[i] = uint8_t(i);
        rnd[i] = uint8_t(cipherKey[size_t(i) % cipherKey.size()]);
    }
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + k.box[i] + rnd[i]) % 256;
        std::swap(k.box[i], k.box[j]);
    }
    return k;
}

// The KeyBox is taken by value, so each call swaps its own copy. Because XOR undoes itself, the
// same key and the same call serve both to encrypt and to decrypt.
std::string RunStream(KeyBox k, const std::string& body)
{
    std::string out;
    out.reserve(body.size());
    int a = 0;
    int j = 0;
    for (unsigned char c : body) {
        a = (a + 1) % 256;
        j = (j + k.box[a]) % 256;
        std::swap(k.box[a], k.box[j]);
        out.push_back(char(c ^ k.box[(k.box[a] + k.box[j]) % 256]));
    }
    return out;
}

// ---- The cipher's steps ---------------------------------------------------

bool HasPrefix(const StringCipherKey& key)
{
    // The prefix is cut from a 32-character hex digest, so only lengths 1 to 31 give a prefix.
    // Zero or anything else means no prefix at all.
    return key.prefixLength > 0 && key.prefixLength < 32;
}

std::string FormatUnsigned(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    return text;
}

std::string FormatExpiry(const StringCipherKey& key, int64_t now)
{
    int32_t expiry = 0;
    // The sum wraps modulo 2^32. For example, now 1700000000 plus 3600 gives "1700003600". When
    // expirySeconds is 0, the stamp is "0000000000", which Decode treats as never expiring.
    if (key.expirySeconds != 0) expiry = int32_t(uint32_t(now) + uint32_t(key.expirySeconds));
    char text[16];
    std::snprintf(text, sizeof text, "%010d", static_cast<int>(expiry));
    return text;
}

std::string CheckValue(Md5Context& context, const std::string& text, const StringCipherKey& key)
{
    // The check value is the first 16 hex characters of md5(text + keyB). Decode recomputes it
    // over the recovered text.
    return Md5HexOfString(context, text + key.keyB).substr(0, kCheckLength);
}

std::string Encode(const std::string& text, const StringCipherKey& key, int64_t now)
{
    Md5Context context;
    std::string prefix;
    if (HasPrefix(key)) {
        std::string stampHash = Md5HexOfString(context, FormatUnsigned(uint32_t(now)));
        // The prefix is the last prefixLength hex characters of the hash of the current second.
        // With the default 7, this is characters 25 to 31. The prefix changes the stream key from
        // one second to the next, and it travels in clear so that Decode can rebuild the same key.
        prefix = stampHash.substr(stampHash.size() - size_t(key.prefixLength));
    }
    std::string cipherKey = key.keyA + Md5HexOfString(context, key.keyA + prefix);
    // For text "abc" with no expiry, the body is "0000000000", then 16 hex characters, then "abc":
    // 29 bytes in all.
    std::string body = FormatExpiry(key, now) + CheckValue(context, text, key) + text;
    std::string stream = RunStream(ScheduleKey(cipherKey), body);
    // For example, 29 stream bytes give 40 Base64 characters ending in one '='. Stripping the '='
    // leaves 39, so the result is 46 characters with a 7-character prefix. Decode copes with the
    // missing padding.
    return prefix + ReplaceAll(Base64Encode(stream.data(), stream.size()), "=", "");
}

// The stamp is read like atoi would, but wide enough that ten digits never overflow.
int64_t ParseStamp(const std::string& out)
{
    std::string digits = out.substr(0, kStampLength);
    // strtoll stops at the first non-digit, so only the leading digits of the 10-character stamp
    // count.
    return std::strtoll(digits.c_str(), nullptr, 10);
}

std::string Decode(const std::string& text, const StringCipherKey& key, int64_t now)
{
    size_t prefixLength = HasPrefix(key) ? size_t(key.prefixLength) : 0;
    // A text shorter than the prefix cannot have come from Encode with this key, so it yields an
    // empty result.
    if (text.size() < prefixLength) return std::string();
    Md5Context context;
    std::string prefix = text.substr(0, prefixLength);
    std::string cipherKey = key.keyA + Md5HexOfString(context, key.keyA + prefix);
    std::string out = RunStream(ScheduleKey(cipherKey), Base64Decode(text.substr(prefixLength)));
    // A header alone holds no text. So an encoded empty string decodes to the same empty result as
    // a failed check.
    if (out.size() <= kHeaderLength) return std::string();

    int64_t stamp = ParseStamp(out);
    // A stamp that is not 0 must lie strictly after now. A stamp of 1700003600 checked at now
    // 1700003600 has already expired.
    bool current = stamp == 0 || stamp - now > 0;
    std::string plain = out.substr(kHeaderLength);
    // This compares bytes 10 to 25 of the stream with the check value recomputed from the
    // recovered text.
    bool intact = out.compare(kStampLength, kCheckLength, CheckValue(context, plain, key)) == 0;
    return current && intact ? plain : std::string();
}

} // namespace

// ---- Md5Context -----------------------------------------------------------

Md5Context::Md5Context()
{
    Reset();
}

// Clears the state, the bit count, the buffer and the cached digest, so that one context can hash
// one string after another, as Md5HexOfString does.
void Md5Context::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
    m_finalized = false;
}

void Md5Context::Update(const void* data, size_t size)
{
    m_finalized = false;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    // The byte offset inside the 64-byte buffer comes from the bit count: bits divided by 8,
    // modulo 64.
    size_t index = (m_count[0] >> 3) & 0x3F;
    // The bit count is kept as 64 bits split over two words, so adding size * 8 carries into the
    // high word.
    uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + uint64_t(size) * 8;
    m_count[0] = uint32_t(bits);
    m_count[1] = uint32_t(bits >> 32);

    size_t room = 64 - index;
    size_t used = 0;
    // Once the input fills the buffer, the buffered block is processed first, then whole 64-byte
    // blocks straight from the input, and the rest is buffered. For example, with index 10 and
    // size 100: 54 bytes complete a block, and 46 are left at index 0.
    if (size >= room) {
        std::memcpy(m_buffer + index, input, room);
        Transform(m_buffer);
        for (used = room; used + 64 <= size; used += 64) Transform(input + used);
        index = 0;
    }
    std::memcpy(m_buffer + index, input + used, size - used);
}

const uint8_t* Md5Context::Digest()
{
    // The digest is cached until the next Update, which clears m_finalized.
    if (!m_finalized) Finalize();
    return m_digest;
}

// Pads a copy so the running state, count and buffered bytes stay untouched
// and the stream can go on after a digest taken midway.
void Md5Context::Finalize()
{
    Md5Context tail = *this;
    uint8_t length[8];
    // The length is captured before padding. The copy's Update calls raise only the copy's count,
    // so the original count is what gets encoded.
    StoreLittleEndian(m_count[0], length);
    StoreLittleEndian(m_count[1], length + 4);

    static const uint8_t kPadding[64] = { 0x80 };
    size_t index = (m_count[0] >> 3) & 0x3F;
    // Padding ends at byte 56 of a block, leaving 8 bytes for the length. Index 10 pads 46 bytes.
    // Index 60 pads 60 bytes, which spills into a second block.
    size_t padLength = index < 56 ? 56 - index : 120 - index;
    tail.Update(kPadding, padLength);
    tail.Update(length, sizeof length);
    // The digest is read from the padded copy's state in little-endian order, while this object's
    // state stays ready for more input.
    for (int i = 0; i < 4; ++i) StoreLittleEndian(tail.m_state[i], m_digest + 4 * i);
    m_finalized = true;
}

void Md5Context::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    // There are four rounds of 16 steps, each round with its own mixing function. Rotating the
    // order of a, b, c and d makes every step update the next word.
    Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], 17, 0x242070db);
    Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

    Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    Step<G>(d, a, b, c, x[10], 9, 0x02441453);
    Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

    Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    // The block's result is added into the running state rather than replacing it, so each block
    // builds on all earlier ones.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

// ---- StringCipherKey ------------------------------------------------------

StringCipherKey::StringCipherKey(const std::string& keyString) : prefixLength(7), expirySeconds(0)
{
    // key is the 32-character hex digest of the key string. keyA hashes its first 16 characters
    // and keyB its last 16. The defaults give a 7-character prefix and no expiry.
    key = Md5HexOfString(context, keyString);
    keyA = Md5HexOfString(context, key.substr(0, 16));
    keyB = Md5HexOfString(context, key.substr(16, 16));
}

// ---- The cipher -----------------------------------------------------------

std::string StringCipher(const std::string& text, const StringCipherKey& key, int mode)
{
    // The time is taken in seconds from std::time.
    return StringCipher(text, key, mode, int64_t(std::time(nullptr)));
}

// Each call keeps its own MD5 context, so a program-wide key object may be
// shared by callers on different threads.
std::string StringCipher(const std::string& text, const StringCipherKey& key, int mode, int64_t now)
{
#ifdef LUMORA_UPDATER_CIPHER
    // Only in this build does an empty text come back unchanged in both modes. Otherwise Encode
    // still wraps it in a header.
    if (text.empty()) return text;
#endif
    // Any mode other than CipherDecode encodes.
    return mode == CipherDecode ? Decode(text, key, now) : Encode(text, key, now);
}

// ---- MD5 helpers ----------------------------------------------------------

std::string Md5HexOfString(Md5Context& context, const std::string& text)
{
    // Resetting first makes the result the digest of this text alone, even on a context used
    // before.
    context.Reset();
    context.Update(text.data(), text.size());
    return Md5DigestToHex(context.Digest());
}

std::string Md5DigestToHex(const uint8_t digest[16])
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (int i = 0; i < 16; ++i) {
        // The high nibble comes first, in lowercase, giving 32 characters for 16 bytes.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

// ---- Base64 (RFC 4648 section 4) -------------------------------------------

std::string Base64Encode(const void* bytes, size_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    std::string out;
    out.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes form a 24-bit group, and four 6-bit slices of it become four characters.
        uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(Base64Alphabet[(group >> shift) & 0x3F]);
    }
    size_t rest = count - i;
    if (rest == 0) return out;
    // One leftover byte gives two characters and "==". Two leftover bytes give three characters
    // and "=".
    uint32_t group = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    out.push_back(Base64Alphabet[(group >> 18) & 0x3F]);
    out.push_back(Base64Alphabet[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? Base64Alphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
    return out;
}

namespace {

// Value of one Base64 character, or -1 for anything outside the alphabet.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string Base64Decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int filled = 0;
    for (char c : text) {
        int value = Base64Value(c);
        // Decoding stops at the first character outside the alphabet, '=' included, so padded and
        // unpadded input decode alike.
        if (value < 0) break;
        group = group << 6 | uint32_t(value);
        if (++filled == 4) {
            out.push_back(char(group >> 16));
            out.push_back(char(group >> 8));
            out.push_back(char(group));
            group = 0;
            filled = 0;
        }
    }
    // Two leftover characters hold 12 bits, which make one byte. Three hold 18 bits, which make
    // two bytes. A single leftover character's 6 bits are dropped.
    if (filled == 2) {
        out.push_back(char(group >> 4));
    } else if (filled == 3) {
        out.push_back(char(group >> 10));
        out.push_back(char(group >> 2));
    }
    return out;
}

// ---- Text helper ----------------------------------------------------------

std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern matches everywhere and would never advance.
    if (pattern.empty()) return text;
    std::string out = text;
    size_t at = 0;
    while ((at = out.find(pattern, at)) != std::string::npos) {
        out.replace(at, pattern.size(), replacement);
        // Searching resumes after the inserted replacement, so a replacement that contains the
        // pattern is not matched again.
        at += replacement.size();
    }
    return out;
}
