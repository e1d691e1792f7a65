#pragma once
#include <windows.h>

namespace UIShared {

struct TXmlDialectUI;
template <class TChar> class CXmlOnePassParserUI;

// What the scans of a parse look for in the ASCII characters, one table look-up a
// character instead of a comparison for each: names are the letters, digits, '_' and ':';
// the scans of text stop at the characters flagged. Every other character is plain text.
struct TMarkupCharsUI
{
    enum : BYTE {
        NAME = 1,
        STOP_QUOTE = 2,
        STOP_ANGLE = 4,
        STOP_AMPERSAND = 8,
        STOP_BLANK = 16,
        STOP_NUL = 32, // the end of the text, or a NUL inside it
    };
    constexpr TMarkupCharsUI() : flags()
    {
        for (int ch = 0; ch < 128; ch++)
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                ch == ':')
                flags[ch] = NAME;
        flags[(int)'"'] = STOP_QUOTE;
        flags[(int)'<'] = STOP_ANGLE;
        flags[(int)'&'] = STOP_AMPERSAND;
        flags[(int)' '] = STOP_BLANK;
        flags[0] = STOP_NUL;
    }
    bool Is(WCHAR ch, BYTE mask) const { return ch < 128 && (flags[ch] & mask) != 0; }
    BYTE flags[128];
};

inline constexpr TMarkupCharsUI kMarkupChars;

// What both markup parsers keep of a document and do alike: the UTF-16 text edited in
// place, the element records in one growing array, the last error, and the in-place
// decoding of entities. The tokenizer itself, the loading and the node handles belong to
// each library's document, since those differ between them.
class CXmlStoreUI
{
public:
    CXmlStoreUI(const CXmlStoreUI&) = delete;
    CXmlStoreUI& operator=(const CXmlStoreUI&) = delete;

    void Release();
    // ch below 128: a letter, digit, '_' or ':'. One look-up: names are most of what a
    // parse reads.
    static bool IsAsciiNameChar(WCHAR ch) { return (kMarkupChars.flags[ch & 0x7F] & TMarkupCharsUI::NAME) != 0; }
    // Past the ASCII name characters at p, four looked at a turn.
    static LPWSTR SkipAsciiName(LPWSTR p)
    {
        const BYTE name = TMarkupCharsUI::NAME;
        while (kMarkupChars.Is(p[0], name) && kMarkupChars.Is(p[1], name) && kMarkupChars.Is(p[2], name) &&
               kMarkupChars.Is(p[3], name))
            p += 4;
        while (kMarkupChars.Is(*p, name)) p++;
        return p;
    }
    LPCWSTR GetLastErrorMessage() const;
    LPCWSTR GetLastErrorLocation() const;

protected:
    explicit CXmlStoreUI(bool bPreserveWhitespace);
    ~CXmlStoreUI();

    // The one-pass read of UTF-8 markup, or of UTF-16 markup the caller keeps (see
    // CXmlOnePassParserUI); false, with the store released and no error set, when the
    // text must be taken (widened) and parsed in place.
    bool ParseUtf8(const BYTE* pData, DWORD dwSize, const TXmlDialectUI& dialect);
    bool ParseUtf16(LPCWSTR pstrText, size_t nLength, const TXmlDialectUI& dialect);

    struct TElementUI
    {
        ULONG iName;
        ULONG iChild;
        ULONG iNext;
        ULONG iParent;
        ULONG iData;
    };

    // Both leave a terminated text in m_pstrText..m_pstrEnd, or fail with the error set.
    bool DecodeMultiByte(UINT uCodePage, const BYTE* pData, DWORD dwSize);
    bool DecodeUtf16(const BYTE* pData, DWORD dwSize);

    // Decodes in place up to chStop ('<' or '"') or the end of the text, leaving p on it;
    // returns the end of the decoded text. The output never passes the input; what
    // decoding freed becomes blanks. The scans are inline: a parse makes several for every
    // attribute.
    LPWSTR Decode(LPWSTR& p, WCHAR chStop)
    {
        SkipUnchanged(p, chStop);
        if (p >= m_pstrEnd || *p == chStop) return p;
        return DecodeRest(p, chStop);
    }
    void SkipUnchanged(LPWSTR& p, WCHAR chStop) const;
    // Moves p to chStop ('<' or '"') or to the end of the text, decoding nothing.
    void SkipTo(LPWSTR& p, WCHAR chStop) const;
    // Whitespace is every character up to the blank, the terminators written by the parse
    // included; the skip is bounded by the real end of the text, never by a terminator.
    // The text is terminated at its end, so only a NUL needs the bound checked.
    void SkipWhitespace(LPWSTR& p) const
    {
        for (;;) {
            const WCHAR ch = *p;
            if (ch > L' ' || (ch == L'\0' && p >= m_pstrEnd)) return;
            p++;
        }
    }
    void SkipPast(LPWSTR& p, LPCWSTR pstrMarker) const;
    bool GrowElements();
    // Room for the elements a text of this length holds, as skins are written: growing
    // the array as the parse goes copies it over and over.
    bool ReserveElementsFor(size_t nChars);
    // 0 when the array cannot grow.
    ULONG AppendElement(LPWSTR pstrName, ULONG iParent)
    {
        if (m_nElements >= m_nReservedElements && !GrowElements()) return 0;
        const ULONG iElement = m_nElements++;
        m_pElements[iElement] = TElementUI{ (ULONG)(pstrName - m_pstrText), 0, 0, iParent, 0 };
        return iElement;
    }
    bool Fail(LPCWSTR pstrMessage, LPCWSTR pstrLocation = L"");
    void ClearError();

    LPWSTR m_pstrText;
    LPWSTR m_pstrEnd;
    TElementUI* m_pElements;
    ULONG m_nElements;
    ULONG m_nReservedElements;
    ULONG m_nDepth;
    WCHAR m_szErrorMsg[100];
    WCHAR m_szErrorXml[50];
    bool m_bPreserveWhitespace;

private:
    template <class TChar> friend class CXmlOnePassParserUI;
    template <class TChar> bool ParseInOnePass(const TChar* pText, size_t nLength, const TXmlDialectUI& dialect);

    LPWSTR DecodeRest(LPWSTR& p, WCHAR chStop);
    BYTE StopMask(WCHAR chStop) const
    {
        return (chStop == L'"' ? TMarkupCharsUI::STOP_QUOTE : TMarkupCharsUI::STOP_ANGLE) |
            TMarkupCharsUI::STOP_AMPERSAND | TMarkupCharsUI::STOP_NUL |
            (m_bPreserveWhitespace ? 0 : TMarkupCharsUI::STOP_BLANK);
    }
};

// Text before the first entity or run of blanks stays where it is: most of a skin's text
// needs no decoding, and reading it without writing it back halves the work. Four
// characters are looked at a turn; the look stops at the first stop, so it never reads
// past the text's terminator.
inline void CXmlStoreUI::SkipUnchanged(LPWSTR& p, WCHAR chStop) const
{
    const BYTE mask = StopMask(chStop);
    for (;;) {
        while (!kMarkupChars.Is(p[0], mask) && !kMarkupChars.Is(p[1], mask) && !kMarkupChars.Is(p[2], mask) &&
               !kMarkupChars.Is(p[3], mask))
            p += 4;
        while (!kMarkupChars.Is(*p, mask)) p++;
        const WCHAR ch = *p;
        if (ch == L'\0') {
            if (p >= m_pstrEnd) return;
        } else if (ch == L' ') {
            if (p + 1 < m_pstrEnd && p[1] <= L' ') return;
        } else {
            return; // chStop or an entity
        }
        p++;
    }
}

inline void CXmlStoreUI::SkipTo(LPWSTR& p, WCHAR chStop) const
{
    const BYTE mask =
        (chStop == L'"' ? TMarkupCharsUI::STOP_QUOTE : TMarkupCharsUI::STOP_ANGLE) | TMarkupCharsUI::STOP_NUL;
    for (;;) {
        while (!kMarkupChars.Is(p[0], mask) && !kMarkupChars.Is(p[1], mask) && !kMarkupChars.Is(p[2], mask) &&
               !kMarkupChars.Is(p[3], mask))
            p += 4;
        while (!kMarkupChars.Is(*p, mask)) p++;
        if (*p != L'\0' || p >= m_pstrEnd) return;
        p++; // a NUL inside the text is text
    }
}

} // namespace UIShared
