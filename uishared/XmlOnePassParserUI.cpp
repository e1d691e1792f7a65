#include "XmlOnePassParserUI.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "Utf8WidenUI.h"

namespace UIShared {

namespace {

// One look-up a byte for what the scans stop at; every byte has an entry, so no scan
// checks a range first.
struct TMarkupBytesUI
{
    enum : BYTE {
        NAME = 1,
        BLANK = 2, // at or below ' ', as the parse in place takes whitespace
        QUOTE = 4,
        ANGLE = 8,
        AMPERSAND = 16,
        SPACE = 32,
        MULTI_BYTE = 64, // part of a sequence of two to four bytes
    };
    constexpr TMarkupBytesUI() : flags()
    {
        for (int b = 0; b < 256; b++) {
            if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b == ':')
                flags[b] = NAME;
            if (b <= ' ') flags[b] = BLANK;
            if (b >= 0x80) flags[b] = MULTI_BYTE;
        }
        flags[(int)'"'] = QUOTE;
        flags[(int)'<'] = ANGLE;
        flags[(int)'&'] = AMPERSAND;
        flags[(int)' '] |= SPACE;
    }
    BYTE flags[256];
};

constexpr TMarkupBytesUI kBytes;

inline BYTE FlagsOf(BYTE b)
{
    return kBytes.flags[b];
}

// Every character past ASCII is what a byte of a multi-byte character is to a scan.
inline BYTE FlagsOf(WCHAR ch)
{
    return kBytes.flags[ch < 0x100 ? ch : 0x80];
}

template <class TChar> inline bool Has(TChar ch, BYTE mask)
{
    return (FlagsOf(ch) & mask) != 0;
}

// Whether a scan stops at b: a scan "while" stops at the first byte without a flag of
// mask, a scan "to" at the first with one.
template <bool bWhile, class TChar> inline bool Stops(TChar ch, BYTE mask)
{
    return Has(ch, mask) != bWhile;
}

// The scans look at four bytes a turn with no check of the end: the caller knows a byte
// ahead stops them (see CXmlOnePassParserUI::Parse). No byte past the first that stops the
// scan is read.
template <bool bWhile, class TChar> inline void Skip(const TChar*& p, BYTE mask)
{
    for (;;) {
        if (Stops<bWhile>(p[0], mask)) return;
        if (Stops<bWhile>(p[1], mask)) break;
        if (Stops<bWhile>(p[2], mask)) {
            p += 2;
            return;
        }
        if (Stops<bWhile>(p[3], mask)) {
            p += 3;
            return;
        }
        p += 4;
    }
    p += 1;
}

// The same, copying the bytes passed (ASCII all).
template <bool bWhile, class TChar> inline void Copy(const TChar*& p, LPWSTR& pOut, BYTE mask)
{
    for (;;) {
        if (Stops<bWhile>(p[0], mask)) return;
        pOut[0] = p[0];
        if (Stops<bWhile>(p[1], mask)) {
            p += 1;
            pOut += 1;
            return;
        }
        pOut[1] = p[1];
        if (Stops<bWhile>(p[2], mask)) {
            p += 2;
            pOut += 2;
            return;
        }
        pOut[2] = p[2];
        if (Stops<bWhile>(p[3], mask)) {
            p += 3;
            pOut += 3;
            return;
        }
        pOut[3] = p[3];
        p += 4;
        pOut += 4;
    }
}

// Both checking the end at every byte: for the last bytes of the text.
template <bool bWhile, class TChar> inline void SkipBounded(const TChar*& p, const TChar* pEnd, BYTE mask)
{
    while (p < pEnd && !Stops<bWhile>(*p, mask)) p++;
}

template <bool bWhile, class TChar> inline void CopyBounded(const TChar*& p, const TChar* pEnd, LPWSTR& pOut, BYTE mask)
{
    while (p < pEnd && !Stops<bWhile>(*p, mask)) *pOut++ = *p++;
}

const bool kWhile = true;
const bool kTo = false;

// One past the last byte of [pBegin, pEnd) that has no flag of mask: a scan for mask from
// before it stops there at the latest. pBegin when all have.
template <class TChar> const TChar* EndOfScans(const TChar* pBegin, const TChar* pEnd, BYTE mask)
{
    while (pEnd > pBegin && Has(pEnd[-1], mask)) pEnd--;
    return pEnd;
}

// One past the last ch among the text's last nLookBack bytes; pBegin when there is none.
template <class TChar> const TChar* EndOfScansFor(const TChar* pBegin, const TChar* pEnd, BYTE ch, size_t nLookBack)
{
    const TChar* pStop = (size_t)(pEnd - pBegin) > nLookBack ? pEnd - nLookBack : pBegin;
    for (const TChar* p = pEnd; p > pStop; p--)
        if (p[-1] == ch) return p;
    return pBegin;
}

struct TEntityBytesUI
{
    const char* pstrName; // without the ampersand, with the semicolon
    size_t nLength;
    WCHAR ch;
};

const TEntityBytesUI kEntities[] = {
    { "amp;", 4, L'&' }, { "lt;", 3, L'<' }, { "gt;", 3, L'>' }, { "quot;", 5, L'"' }, { "apos;", 5, L'\'' },
};

// Whether the bytes at p start with the ASCII name (a few bytes: compared inline).
template <class TChar> inline bool StartsWith(const TChar* p, const TChar* pEnd, const char* pstrName, size_t nLength)
{
    if ((size_t)(pEnd - p) < nLength) return false;
    for (size_t i = 0; i < nLength; i++)
        if (p[i] != (TChar)(BYTE)pstrName[i]) return false;
    return true;
}

// One character past ASCII at p, checked and written as UTF-16 to pDst; returns the
// units read (0 when the system's conversion must read it) and *pnUnits those written.
inline int ReadCharacter(const BYTE* p, const BYTE* pEnd, LPWSTR pDst, int* pnUnits)
{
    return CUtf8WidenUI::WidenSequence(p, (size_t)(pEnd - p), pDst, pnUnits);
}

// UTF-16 is kept as it comes, as the parse in place keeps it.
inline int ReadCharacter(const WCHAR* p, const WCHAR*, LPWSTR pDst, int* pnUnits)
{
    pDst[0] = *p;
    *pnUnits = 1;
    return 1;
}

} // namespace

template <class TChar>
CXmlOnePassParserUI<TChar>::CXmlOnePassParserUI(CXmlStoreUI& store, const TXmlDialectUI& dialect)
    : m_store(store), m_dialect(dialect), m_p(nullptr), m_pEnd(nullptr), m_pOut(nullptr), m_pBlanksEnd(nullptr),
      m_pNamesEnd(nullptr), m_pQuotesEnd(nullptr), m_pTagsEnd(nullptr), m_valueStops(0), m_textStops(0)
{ }

// What is written never outruns what is read: each character written stands for one
// read (a terminator for the delimiter after its name or value, the '"' before a value for
// the quote that opens it) but for the terminator of a text that ends with the markup,
// which has the one character more; the last is the end's own terminator.
// The scans need no check of the end while a character ahead stops them: for each kind
// of scan, the last character of the text that stops it is found once here, and past it
// the scans check the end at every character.
template <class TChar> bool CXmlOnePassParserUI<TChar>::Parse(const TChar* pData, size_t nChars)
{
    if (nChars > (size_t)INT_MAX - 2) return false;
    LPWSTR pstrText = (LPWSTR)malloc((nChars + 2) * sizeof(WCHAR));
    if (pstrText == nullptr) return false;
    m_store.m_pstrText = pstrText;
    m_store.m_pstrEnd = pstrText;
    m_store.m_nDepth = 1;
    if (!m_store.ReserveElementsFor(nChars)) return false;
    m_store.m_pElements[0] = CXmlStoreUI::TElementUI{}; // slot 0 stands for the document itself
    m_store.m_nElements = 1;
    m_p = pData;
    m_pEnd = pData + nChars;
    m_pOut = pstrText;
    const size_t kLookBack = 64 * 1024; // markup ends in a few closing tags
    m_pBlanksEnd = EndOfScans(pData, m_pEnd, TMarkupBytesUI::BLANK);
    m_pNamesEnd = EndOfScans(pData, m_pEnd, TMarkupBytesUI::NAME);
    m_pQuotesEnd = EndOfScansFor(pData, m_pEnd, '"', kLookBack);
    m_pTagsEnd = EndOfScansFor(pData, m_pEnd, '<', kLookBack);
    const BYTE decodeStops = TMarkupBytesUI::AMPERSAND | TMarkupBytesUI::MULTI_BYTE |
        (m_store.m_bPreserveWhitespace ? 0 : TMarkupBytesUI::SPACE);
    m_valueStops = TMarkupBytesUI::QUOTE | decodeStops;
    m_textStops = TMarkupBytesUI::ANGLE | decodeStops;
    if (!ParseElementList(0)) return false;
    *m_pOut = L'\0';
    m_store.m_pstrEnd = m_pOut;
    return true;
}

template <class TChar> bool CXmlOnePassParserUI<TChar>::ParseElementList(ULONG iParent)
{
    ULONG iPrevious = 0;
    for (;;) {
        SkipBlanks(m_p);
        if (m_p >= m_pEnd) return iParent <= 1;
        if (*m_p != '<') return false;
        if (m_p + 1 < m_pEnd && m_p[1] == '/') return true;
        if (!m_dialect.bBlanksBeforeMarkers && m_p + 1 < m_pEnd && (m_p[1] == '!' || m_p[1] == '?')) {
            if (!SkipMarkup(m_p[1])) return false;
            continue;
        }
        m_p++;
        SkipBlanks(m_p);
        if (m_dialect.bBlanksBeforeMarkers && m_p < m_pEnd && (*m_p == '!' || *m_p == '?')) {
            if (!SkipMarkup(*m_p)) return false;
            continue;
        }
        const ULONG iElement = m_store.AppendElement(m_pOut, iParent);
        if (iElement == 0) return false;
        CXmlStoreUI::TElementUI* pElements = m_store.m_pElements;
        if (iPrevious != 0)
            pElements[iPrevious].iNext = iElement;
        else if (iParent != 0)
            pElements[iParent].iChild = iElement;
        iPrevious = iElement;
        if (!ParseElement(iElement, iParent)) return false;
    }
}

// A comment ('!') or an instruction ('?'), from its '<' or its marker on: everything up
// to its end, or to the end of the text.
template <class TChar> bool CXmlOnePassParserUI<TChar>::SkipMarkup(BYTE chMarker)
{
    return chMarker == '!' ? SkipPast('-', '>') : SkipPast('?', '>');
}

template <class TChar> bool CXmlOnePassParserUI<TChar>::ParseElement(ULONG iElement, ULONG iParent)
{
    const TChar* pName = m_p;
    CopyName(m_p, m_pOut);
    if (m_p >= m_pEnd || Has(*m_p, TMarkupBytesUI::MULTI_BYTE)) return false;
    const size_t nNameLength = (size_t)(m_p - pName);
    if (nNameLength == 0 && !m_dialect.bNamelessElements) return false;
    *m_pOut++ = L'\0';
    if (!ParseAttributes()) return false;
    SkipBlanks(m_p);
    if (m_p + 1 < m_pEnd && m_p[0] == '/' && m_p[1] == '>') {
        m_store.m_pElements[iElement].iData = OutputOffset();
        if (m_dialect.bKeepsText) *m_pOut++ = L'\0';
        m_p += 2;
        return true;
    }
    if (m_p >= m_pEnd || *m_p != '>') return false;
    m_p++;
    if (!ParseContent(iElement, iParent)) return false;
    return m_p >= m_pEnd || ParseEndTag(pName, nNameLength);
}

// From the byte after the element's name to the '/' or '>' that ends its start tag. The
// cursors are held in locals: this is where a parse spends most of its time.
template <class TChar> bool CXmlOnePassParserUI<TChar>::ParseAttributes()
{
    const TChar* p = m_p;
    const TChar* const pEnd = m_pEnd;
    LPWSTR pOut = m_pOut;
    bool bParsed = false;
    if (*p == '>') {
        bParsed = true;
    } else {
        if (*p != '/') p++; // the byte after the name, whatever it is, parts it from the rest
        SkipBlanks(p);
        for (;;) {
            if (p >= pEnd || *p == '/' || *p == '>') {
                bParsed = true;
                break;
            }
            CopyName(p, pOut);
            if (p >= pEnd || Has(*p, TMarkupBytesUI::MULTI_BYTE)) break;
            *pOut++ = L'\0';
            SkipBlanks(p);
            if (p >= pEnd || *p != '=') break;
            p++;
            SkipBlanks(p);
            if (p >= pEnd || *p != '"') break;
            p++;
            *pOut++ = L'"';
            if (!CopyDecoded(p, pOut, '"') || p >= pEnd) break;
            *pOut++ = L'\0';
            p++;
            SkipBlanks(p);
        }
    }
    m_p = p;
    m_pOut = pOut;
    return bParsed;
}

template <class TChar> bool CXmlOnePassParserUI<TChar>::ParseContent(ULONG iElement, ULONG iParent)
{
    m_store.m_pElements[iElement].iData = OutputOffset();
    if (m_dialect.bKeepsText) {
        if (!CopyDecoded(m_p, m_pOut, '<')) return false;
        *m_pOut++ = L'\0';
    } else if (!SkipToTag()) {
        return false;
    }
    if (m_p >= m_pEnd) return iParent <= 1;
    if (m_p + 1 < m_pEnd && m_p[1] == '/') return true;
    if (m_store.m_nDepth >= m_dialect.nMaxDepth) return false;
    m_store.m_nDepth++;
    const bool bParsed = ParseElementList(iElement);
    m_store.m_nDepth--;
    return bParsed;
}

template <class TChar> bool CXmlOnePassParserUI<TChar>::ParseEndTag(const TChar* pName, size_t nNameLength)
{
    if (!m_dialect.bBlanksInEndTags) {
        if ((size_t)(m_pEnd - m_p) < nNameLength + 3 || m_p[0] != '<' || m_p[1] != '/' ||
            memcmp(m_p + 2, pName, nNameLength * sizeof(TChar)) != 0 || m_p[2 + nNameLength] != '>')
            return false;
        m_p += nNameLength + 3;
        return true;
    }
    if (m_pEnd - m_p < 2 || m_p[0] != '<' || m_p[1] != '/') return false;
    m_p += 2;
    SkipBlanks(m_p);
    if ((size_t)(m_pEnd - m_p) < nNameLength || memcmp(m_p, pName, nNameLength * sizeof(TChar)) != 0) return false;
    m_p += nNameLength;
    SkipBlanks(m_p);
    if (m_p >= m_pEnd || *m_p != '>') return false;
    m_p++;
    return true;
}

// Past the blanks at p; at the end when only blanks are left.
template <class TChar> inline void CXmlOnePassParserUI<TChar>::SkipBlanks(const TChar*& p) const
{
    if (p < m_pBlanksEnd)
        Skip<kWhile>(p, TMarkupBytesUI::BLANK);
    else
        p = m_pEnd;
}

// The ASCII name at p; a name going on past ASCII is the caller's to refuse.
template <class TChar> inline void CXmlOnePassParserUI<TChar>::CopyName(const TChar*& p, LPWSTR& pOut) const
{
    if (p < m_pNamesEnd)
        Copy<kWhile>(p, pOut, TMarkupBytesUI::NAME);
    else
        CopyBounded<kWhile>(p, m_pEnd, pOut, TMarkupBytesUI::NAME);
}

// Up to chStop ('"' or '<') or the end, as the parse in place decodes: the five entities,
// and where blanks are not kept, a space and the blanks after it as one space.
// The cursors are held in locals that nothing takes the address of, and written back once:
// copied through the references, both were stored to memory at every turn of the copy, and
// the 32-bit build also read the mask back from the stack at every character.
template <class TChar>
inline bool CXmlOnePassParserUI<TChar>::CopyDecoded(const TChar*& pIn, LPWSTR& pOutIn, BYTE chStop) const
{
    const BYTE mask = chStop == '"' ? m_valueStops : m_textStops;
    const TChar* const pLimit = chStop == '"' ? m_pQuotesEnd : m_pTagsEnd;
    const TChar* p = pIn;
    LPWSTR pOut = pOutIn;
    bool bDecoded = true;
    for (;;) {
        if (p < pLimit)
            Copy<kTo>(p, pOut, mask);
        else
            CopyBounded<kTo>(p, m_pEnd, pOut, mask);
        if (p >= m_pEnd || *p == chStop) break;
        // A space between words, the most common stop where blanks are folded, is kept.
        if (*p == ' ' && p + 1 < m_pEnd && !Has(p[1], TMarkupBytesUI::BLANK)) {
            *pOut++ = L' ';
            p++;
            continue;
        }
        const TChar* pDecode = p;
        LPWSTR pDecoded = pOut;
        bDecoded = DecodeOne(pDecode, pDecoded);
        p = pDecode;
        pOut = pDecoded;
        if (!bDecoded) break;
    }
    pIn = p;
    pOutIn = pOut;
    return bDecoded;
}

// An entity, a run of blanks from a space, or a multi-byte character.
template <class TChar> bool CXmlOnePassParserUI<TChar>::DecodeOne(const TChar*& p, LPWSTR& pOut) const
{
    if (*p == '&') {
        p++;
        for (const TEntityBytesUI& entity : kEntities) {
            if (StartsWith(p, m_pEnd, entity.pstrName, entity.nLength)) {
                *pOut++ = entity.ch;
                p += entity.nLength;
                return true;
            }
        }
        *pOut++ = L'&';
        return true;
    }
    if (*p == ' ') {
        *pOut++ = L' ';
        p++;
        SkipBounded<kWhile>(p, m_pEnd, TMarkupBytesUI::BLANK);
        return true;
    }
    // Multi-byte characters come in runs (words of CJK text).
    do {
        int nUnits = 0;
        const int nRead = ReadCharacter(p, m_pEnd, pOut, &nUnits);
        if (nRead == 0) return false;
        p += nRead;
        pOut += nUnits;
    } while (p < m_pEnd && *p >= 0x80);
    return true;
}

// An element's text the library does not keep: passed over, its multi-byte characters
// checked all the same, since one the system's conversion must read changes how the whole
// text is read.
template <class TChar> bool CXmlOnePassParserUI<TChar>::SkipToTag()
{
    const BYTE mask = TMarkupBytesUI::ANGLE | TMarkupBytesUI::MULTI_BYTE;
    const TChar* p = m_p;
    for (;;) {
        if (p < m_pTagsEnd)
            Skip<kTo>(p, mask);
        else
            SkipBounded<kTo>(p, m_pEnd, mask);
        if (p >= m_pEnd || *p == '<') break;
        if (!SkipSequence(p)) return false;
    }
    m_p = p;
    return true;
}

// Past the first ch1 ch2 on, or to the end of the text when there is none.
template <class TChar> bool CXmlOnePassParserUI<TChar>::SkipPast(BYTE ch1, BYTE ch2)
{
    const TChar* p = m_p;
    while (p < m_pEnd) {
        if (*p == ch1 && p + 1 < m_pEnd && p[1] == ch2) {
            m_p = p + 2;
            return true;
        }
        if (*p < 0x80)
            p++;
        else if (!SkipSequence(p))
            return false;
    }
    m_p = p;
    return true;
}

template <class TChar> bool CXmlOnePassParserUI<TChar>::SkipSequence(const TChar*& p) const
{
    WCHAR units[2];
    int nUnits = 0;
    const int nRead = ReadCharacter(p, m_pEnd, units, &nUnits);
    p += nRead;
    return nRead != 0;
}

template class CXmlOnePassParserUI<BYTE>;
template class CXmlOnePassParserUI<WCHAR>;

} // namespace UIShared
