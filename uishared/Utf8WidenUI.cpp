#include "Utf8WidenUI.h"

#include <emmintrin.h>
#include <string.h>

namespace UIShared {

namespace {

// The multi-byte characters from pData[*pi] up to the next ASCII byte; false when the
// system's conversion must read one of them.
inline bool WidenMultiByte(const BYTE* pData, size_t nBytes, LPWSTR pOut, size_t* pi, size_t* po)
{
    size_t i = *pi, o = *po;
    while (i < nBytes && pData[i] >= 0x80) {
        int nUnits = 0;
        const int nRead = CUtf8WidenUI::WidenSequence(pData + i, nBytes - i, pOut + o, &nUnits);
        if (nRead == 0) return false;
        i += (size_t)nRead;
        o += (size_t)nUnits;
    }
    *pi = i;
    *po = o;
    return true;
}

// ASCII 16 bytes at a time: a block with other bytes in it is widened whole all the same
// (the output never runs ahead of the input, so there is room) and counts up to its first
// byte at or above 0x80.
#if defined(__i386__)
// The caller's stack may be aligned to 4 bytes only, as Windows aligns it on 32-bit x86.
__attribute__((target("sse2"), force_align_arg_pointer))
#endif
int WidenSse2(const BYTE* pData, size_t nBytes, LPWSTR pOut)
{
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0, o = 0;
    while (i < nBytes) {
        while (i + 16 <= nBytes) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + o), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + o + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned mask = (unsigned)_mm_movemask_epi8(bytes);
            if (mask != 0) {
                const size_t nAscii = (size_t)__builtin_ctz(mask);
                i += nAscii;
                o += nAscii;
                break;
            }
            i += 16;
            o += 16;
        }
        while (i < nBytes && pData[i] < 0x80) pOut[o++] = pData[i++];
        if (!WidenMultiByte(pData, nBytes, pOut, &i, &o)) return -1;
    }
    return (int)o;
}

// The same, four bytes at a time, for processors without SSE2.
int WidenWords(const BYTE* pData, size_t nBytes, LPWSTR pOut)
{
    size_t i = 0, o = 0;
    while (i < nBytes) {
        for (; i + 4 <= nBytes; i += 4, o += 4) {
            UINT32 word;
            memcpy(&word, pData + i, sizeof(word));
            if ((word & 0x80808080u) != 0) break;
            pOut[o] = pData[i];
            pOut[o + 1] = pData[i + 1];
            pOut[o + 2] = pData[i + 2];
            pOut[o + 3] = pData[i + 3];
        }
        while (i < nBytes && pData[i] < 0x80) pOut[o++] = pData[i++];
        if (!WidenMultiByte(pData, nBytes, pOut, &i, &o)) return -1;
    }
    return (int)o;
}

} // namespace

bool CUtf8WidenUI::UseSse2()
{
#if defined(__i386__)
    // 32-bit Windows runs on processors without SSE2: ask once.
    static const bool bHasSse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
    return bHasSse2;
#else
    return true;
#endif
}

int CUtf8WidenUI::Widen(const BYTE* pData, DWORD nBytes, LPWSTR pOut)
{
    return UseSse2() ? WidenSse2(pData, nBytes, pOut) : WidenWords(pData, nBytes, pOut);
}

} // namespace UIShared
