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

private:
    static bool UseSse2();
};

} // namespace UIShared
