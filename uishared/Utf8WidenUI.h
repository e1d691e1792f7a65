#pragma once
#include <windows.h>

namespace UIShared {

// Turns well-formed UTF-8 into UTF-16 in one pass, runs of ASCII 16 bytes at a time where
// the processor has SSE2 (4 at a time elsewhere). What the system's conversion makes of
// anything else (a broken or overlong sequence, an encoded surrogate, a noncharacter) is
// left to it: the caller converts such a text with MultiByteToWideChar, so both ways give
// the same characters for every text.
class CUtf8WidenUI
{
public:
    // Writes at most nBytes characters to pOut and returns how many it wrote, or -1 when
    // the text holds a sequence the system's conversion must read (pOut then holds
    // anything).
    static int Widen(const BYTE* pData, DWORD nBytes, LPWSTR pOut);
    // One sequence of two to four bytes at p (its lead byte at or above 0x80), written as
    // one or two UTF-16 units; returns the bytes read, or 0 when the system's conversion
    // must read it. Inline: the markup parser reads UTF-8 through it as it goes.
    static int WidenSequence(const BYTE* p, size_t nLeft, LPWSTR pDst, int* pnUnits);

private:
    static bool UseSse2();
};

inline bool IsUtf8Continuation(BYTE b)
{
    return (b & 0xC0) == 0x80;
}

inline int CUtf8WidenUI::WidenSequence(const BYTE* p, size_t nLeft, LPWSTR pDst, int* pnUnits)
{
    const BYTE lead = p[0];
    if (lead >= 0xE0 && lead <= 0xEF) { // the most common: CJK text
        if (nLeft < 3 || !IsUtf8Continuation(p[1]) || !IsUtf8Continuation(p[2])) return 0;
        const UINT ch = ((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        // Overlong forms, surrogates and the two noncharacters U+FFFE and U+FFFF.
        if (ch < 0x800 || (ch >= 0xD800 && ch <= 0xDFFF) || ch >= 0xFFFE) return 0;
        pDst[0] = (WCHAR)ch;
        *pnUnits = 1;
        return 3;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (nLeft < 2 || !IsUtf8Continuation(p[1])) return 0;
        pDst[0] = (WCHAR)(((lead & 0x1F) << 6) | (p[1] & 0x3F));
        *pnUnits = 1;
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (nLeft < 4 || !IsUtf8Continuation(p[1]) || !IsUtf8Continuation(p[2]) || !IsUtf8Continuation(p[3])) return 0;
        const UINT ch = ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (ch < 0x10000 || ch > 0x10FFFF) return 0;
        pDst[0] = (WCHAR)(0xD800 + ((ch - 0x10000) >> 10));
        pDst[1] = (WCHAR)(0xDC00 + ((ch - 0x10000) & 0x3FF));
        *pnUnits = 2;
        return 4;
    }
    return 0;
}

} // namespace UIShared
