/*
 * Parses skin markup into a flat array of elements, each holding offsets into one text buffer: its
 * name, its text, its first child and its next sibling. Slot 0 stands for the document, so 0 in a
 * link means none. Names, values and texts become C strings because the parse writes terminators
 * into the buffer itself. CXmlNodeUI is a handle of document pointer and index, and it finds its
 * attributes lazily by rescanning its start tag. Each Load path first tries the shared one-pass
 * parser on the input. When that fails, it owns a UTF-16 copy or decoding and runs the recursive
 * parser below, whose depth is capped at MAX_DEPTH.
 */
#include "XmlDocUI.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <vector>

#include "SkinSourceUI.h"
#include "uishared/XmlOnePassParserUI.h"

namespace UpdUI {

namespace {

// Both one-pass parses use this dialect, with the same depth cap as the recursive parser.
const UIShared::TXmlDialectUI kDialect = { false, true, true, true, CXmlDocUI::MAX_DEPTH };

// Never true of the NUL that ends the text, so a scan of a name needs no other bound.
bool IsNameChar(WCHAR ch)
{
    // ASCII goes through the store's table, and anything above it through iswalnum.
    if (ch < 128) return UIShared::CXmlStoreUI::IsAsciiNameChar(ch);
    return iswalnum(ch);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CXmlNodeUI

CXmlNodeUI::CXmlNodeUI() : m_iElement(0), m_nAttributes(0), m_pDoc(nullptr) { }

// The attribute count starts at 0, which GetAttributeCount reads as "not yet collected".
CXmlNodeUI::CXmlNodeUI(CXmlDocUI* pDoc, ULONG iElement) : m_iElement(iElement), m_nAttributes(0), m_pDoc(pDoc) { }

bool CXmlNodeUI::IsValid() const
{
    // A node with no document is the "none" result of GetRoot, GetChild and GetSibling. Every
    // accessor checks for it.
    return m_pDoc != nullptr;
}

LPCWSTR CXmlNodeUI::GetName() const
{
    if (m_pDoc == nullptr) return nullptr;
    // The name was terminated in place during the parse, so the offset alone gives a C string.
    return m_pDoc->m_pstrText + m_pDoc->m_pElements[m_iElement].iName;
}

CXmlNodeUI CXmlNodeUI::GetChild() const
{
    if (m_pDoc == nullptr) return CXmlNodeUI();
    ULONG iChild = m_pDoc->m_pElements[m_iElement].iChild;
    // An index of 0 means no child, since slot 0 is the document and no element links to it.
    return iChild == 0 ? CXmlNodeUI() : CXmlNodeUI(m_pDoc, iChild);
}

CXmlNodeUI CXmlNodeUI::GetSibling() const
{
    if (m_pDoc == nullptr) return CXmlNodeUI();
    ULONG iNext = m_pDoc->m_pElements[m_iElement].iNext;
    return iNext == 0 ? CXmlNodeUI() : CXmlNodeUI(m_pDoc, iNext);
}

bool CXmlNodeUI::HasChildren() const
{
    return m_pDoc != nullptr && m_pDoc->m_pElements[m_iElement].iChild != 0;
}

LPCWSTR CXmlNodeUI::GetValue() const
{
    if (m_pDoc == nullptr) return nullptr;
    // The value is the decoded text up to the first '<'. For "<a>x<b/>y</a>" it is "x", and for an
    // empty element it is "".
    return m_pDoc->m_pstrText + m_pDoc->m_pElements[m_iElement].iData;
}

bool CXmlNodeUI::HasAttributes()
{
    return GetAttributeCount() > 0;
}

int CXmlNodeUI::GetAttributeCount()
{
    if (m_pDoc == nullptr) return 0;
    // An element without attributes gets rescanned on each call and again finds none.
    if (m_nAttributes == 0) CollectAttributes();
    return m_nAttributes;
}

LPCWSTR CXmlNodeUI::GetAttributeName(int iIndex)
{
    // An out-of-range index gives an empty string, not null.
    if (iIndex < 0 || iIndex >= GetAttributeCount()) return L"";
    return m_pDoc->m_pstrText + m_aAttributes[iIndex].iName;
}

LPCWSTR CXmlNodeUI::GetAttributeValue(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetAttributeCount()) return L"";
    return m_pDoc->m_pstrText + m_aAttributes[iIndex].iValue;
}

bool CXmlNodeUI::GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, int cchBuffer)
{
    // The first attribute with a matching name wins.
    if (pstrName == nullptr || pstrValue == nullptr || cchBuffer <= 0) return false;
    int nCount = GetAttributeCount();
    for (int i = 0; i < nCount; i++) {
        if (wcscmp(m_pDoc->m_pstrText + m_aAttributes[i].iName, pstrName) != 0) continue;
        // Cut to the buffer and terminated: a long value must not run past the caller's array.
        wcsncpy(pstrValue, m_pDoc->m_pstrText + m_aAttributes[i].iValue, (size_t)cchBuffer - 1);
        // With cchBuffer 4 and value "abcdef", three characters are copied and the terminator goes
        // at index 3, giving "abc".
        pstrValue[cchBuffer - 1] = L'\0';
        return true;
    }
    return false;
}

// The parse has checked the element's syntax already; names and values are terminated in
// place, and those terminators and the blanks left by decoding count as whitespace here.
void CXmlNodeUI::CollectAttributes()
{
    LPWSTR pstrText = m_pDoc->m_pstrText;
    const CXmlDocUI::TElementUI& element = m_pDoc->m_pElements[m_iElement];
    // Scanning starts past the name's terminator and stops at iData. That is just past '>' for an
    // element with content, or at the '/' of "/>".
    LPWSTR p = pstrText + element.iName;
    p += wcslen(p);
    LPCWSTR pstrLimit = pstrText + element.iData;
    while (m_nAttributes < MAX_ATTRIBUTES) {
        while (p < pstrLimit && *p <= L' ') p++;
        if (p >= pstrLimit) break;
        LPWSTR pstrName = p;
        while (p < pstrLimit && IsNameChar(*p)) p++;
        while (p < pstrLimit && *p != L'"') p++;
        // A stretch with no quote before the limit, such as the closing '>', ends the scan.
        if (p >= pstrLimit) break;
        LPWSTR pstrValue = p + 1;
        m_aAttributes[m_nAttributes].iName = (ULONG)(pstrName - pstrText);
        m_aAttributes[m_nAttributes].iValue = (ULONG)(pstrValue - pstrText);
        m_nAttributes++;
        // The scan resumes past the value's terminator, which sits where the closing quote was. At
        // most MAX_ATTRIBUTES are kept, and the rest are ignored.
        p = pstrValue + wcslen(pstrValue) + 1;
    }
}

// ---------------------------------------------------------------------------------------
// CXmlDocUI: loading

CXmlDocUI::CXmlDocUI(LPCWSTR pstrText) : CXmlStoreUI(true)
{
    // Without text the document stays empty until Load is called.
    if (pstrText != nullptr) Load(pstrText);
}

void CXmlDocUI::SetPreserveWhitespace(bool bPreserve)
{
    m_bPreserveWhitespace = bPreserve;
}

bool CXmlDocUI::Load(LPCWSTR pstrText)
{
    // Any earlier document is dropped first, so a failed load leaves an empty one.
    Release();
    ClearError();
    if (pstrText == nullptr) return Fail(L"No markup text");
    size_t nLength = wcslen(pstrText);
    // The one-pass parse reads the caller's text as it is. The recursive parser writes terminators
    // into its text, so it needs a writable copy of its own.
    if (ParseUtf16(pstrText, nLength, kDialect)) return true;
    LPWSTR pstrCopy = (LPWSTR)malloc((nLength + 1) * sizeof(WCHAR));
    if (pstrCopy == nullptr) return Fail(L"Out of memory");
    wmemcpy(pstrCopy, pstrText, nLength + 1);
    return TakeText(pstrCopy, (ULONG)nLength);
}

bool CXmlDocUI::LoadFromMemory(const BYTE* pData, DWORD dwSize, int iEncoding)
{
    Release();
    ClearError();
    // Null data with size 0 is let through to be decoded as an empty text.
    if (pData == nullptr && dwSize != 0) return Fail(L"No markup text");
    bool bDecoded = false;
    if (iEncoding == ENCODING_UTF8) {
        // A UTF-8 byte order mark is stepped over only when at least three bytes exist. For
        // example, EF BB BF followed by "<a/>" is parsed from the '<' with dwSize reduced by 3.
        if (dwSize > 2 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF) {
            pData += 3;
            dwSize -= 3;
        }
        if (ParseUtf8(pData, dwSize, kDialect)) return true;
        bDecoded = DecodeMultiByte(CP_UTF8, pData, dwSize);
    } else if (iEncoding == ENCODING_ANSI) {
        bDecoded = DecodeMultiByte(CP_ACP, pData, dwSize);
    } else {
        // Any encoding other than UTF-8 and ANSI is read as UTF-16.
        bDecoded = DecodeUtf16(pData, dwSize);
    }
    if (!bDecoded) return false;
    // The decoders leave their text between m_pstrText and m_pstrEnd, and TakeText parses it
    // there.
    return TakeText(m_pstrText, (ULONG)(m_pstrEnd - m_pstrText));
}

bool CXmlDocUI::LoadFromFile(LPCWSTR pstrName, int iEncoding)
{
    Release();
    ClearError();
    std::vector<BYTE> bytes;
    LPCWSTR pstrError = nullptr;
    if (!CSkinSourceUI::ReadMarkup(pstrName, bytes, &pstrError))
        return Fail(pstrError != nullptr ? pstrError : L"Error opening file");
    return LoadFromMemory(bytes.data(), (DWORD)bytes.size(), iEncoding);
}

// Takes ownership of a terminated UTF-16 text and parses it; a failed parse drops it.
bool CXmlDocUI::TakeText(LPWSTR pstrText, ULONG nLength)
{
    m_pstrText = pstrText;
    m_pstrEnd = pstrText + nLength;
    if (Parse()) return true;
    Release();
    return false;
}

CXmlNodeUI CXmlDocUI::GetRoot()
{
    // At least two slots must exist: the document's and the root's. Further top-level elements
    // follow the root through GetSibling.
    if (m_pElements == nullptr || m_nElements <= 1) return CXmlNodeUI();
    return CXmlNodeUI(this, 1);
}

// ---------------------------------------------------------------------------------------
// CXmlDocUI: parsing

bool CXmlDocUI::Parse()
{
    ClearError();
    m_nDepth = 1; // the level of the elements being read: the root is level 1
    // The element array is reserved from the text's length before any element is appended.
    if (!ReserveElementsFor((size_t)(m_pstrEnd - m_pstrText))) return false;
    m_pElements[0] = TElementUI{}; // slot 0 stands for the document itself
    m_nElements = 1;
    LPWSTR p = m_pstrText;
    return ParseElementList(p, 0);
}

bool CXmlDocUI::ParseElementList(LPWSTR& p, ULONG iParent)
{
    ULONG iPrevious = 0;
    for (;;) {
        SkipWhitespace(p);
        if (p >= m_pstrEnd) {
            // The end of the text is accepted in the document's and the root's lists, so an
            // unclosed root or last child of the root still parses.
            if (iParent <= 1) return true;
            return Fail(L"Expected start tag", p);
        }
        if (*p != L'<') return Fail(L"Expected start tag", p);
        // "</" belongs to the caller's end tag, so p is left on its '<' for ParseEndTag.
        if (p + 1 < m_pstrEnd && p[1] == L'/') return true;
        p++;
        SkipWhitespace(p);
        if (p < m_pstrEnd && *p == L'!') {
            // Anything after "<!" is skipped through the next "->", and "<?" through "?>". Neither
            // creates an element.
            SkipPast(p, L"->");
            continue;
        }
        if (p < m_pstrEnd && *p == L'?') {
            SkipPast(p, L"?>");
            continue;
        }
        ULONG iElement = AppendElement(p, iParent);
        // AppendElement reports failure with index 0, which no element can have.
        if (iElement == 0) return false;
        // The first child is linked from the parent's iChild, and each later one from its elder
        // sibling's iNext. For "<a><b/><c/></a>": a is 1, a.iChild is 2 (b), and b.iNext is 3 (c).
        if (iPrevious != 0)
            m_pElements[iPrevious].iNext = iElement;
        else if (iParent != 0)
            m_pElements[iParent].iChild = iElement;
        iPrevious = iElement;
        if (!ParseElement(p, iElement, iParent)) return false;
    }
}

// From the element's name to past its end tag (or its "/>").
bool CXmlDocUI::ParseElement(LPWSTR& p, ULONG iElement, ULONG iParent)
{
    LPWSTR pstrName = p;
    while (IsNameChar(*p)) p++;
    // An empty name, as in "< >" or "<=", is an error.
    if (p == pstrName) return Fail(L"Error parsing element name", p);
    // In "<a>x</a>", the '>' after the name and the '<' of "</a>" are both still needed by the
    // scan, so each is overwritten only at the end.
    LPWSTR pstrNameEnd = p;
    ULONG nNameLength = (ULONG)(pstrNameEnd - pstrName);
    if (!ParseAttributes(p)) return false;
    SkipWhitespace(p);
    LPWSTR pstrDataEnd = nullptr;
    if (p + 1 < m_pstrEnd && p[0] == L'/' && p[1] == L'>') {
        pstrDataEnd = p; // an empty element: its text is the empty text at the "/"
        // For an empty element the text offset points at the '/', which becomes the terminator, so
        // the value is "".
        m_pElements[iElement].iData = (ULONG)(p - m_pstrText);
        p += 2;
    } else {
        if (p >= m_pstrEnd || *p != L'>') return Fail(L"Expected start-tag closing", p);
        p++;
        if (!ParseContent(p, iElement, iParent, pstrDataEnd)) return false;
        // ParseContent can stop at the end of the text only for an unclosed root or child of the
        // root, and then no end tag is looked for.
        if (p < m_pstrEnd && !ParseEndTag(p, pstrName, nNameLength)) return false;
    }
    // The parse is past both places now, so they can take their terminators.
    *pstrDataEnd = L'\0';
    *pstrNameEnd = L'\0';
    return true;
}

// The element's text and its children; stops at its end tag or at the end of the text.
bool CXmlDocUI::ParseContent(LPWSTR& p, ULONG iElement, ULONG iParent, LPWSTR& pstrDataEnd)
{
    m_pElements[iElement].iData = (ULONG)(p - m_pstrText);
    // Decode moves p to the next '<' or the end, and returns where the decoded text ends, which
    // may lie before p.
    pstrDataEnd = Decode(p, L'<');
    if (p >= m_pstrEnd) {
        if (iParent <= 1) return true; // an unterminated root, or child of the root, ends with the text
        return Fail(L"Expected end-tag start", p);
    }
    // An element holding only text never reaches the depth check, so text-only elements are
    // allowed at level MAX_DEPTH.
    if (p + 1 < m_pstrEnd && p[1] == L'/') return true;
    // Each level of nesting costs stack; markup from outside must not be able to exhaust it.
    if (m_nDepth >= MAX_DEPTH) return Fail(L"Elements nested too deeply", p);
    // The root's children are read at level 2. An element at level MAX_DEPTH that has children
    // fails.
    m_nDepth++;
    bool bParsed = ParseElementList(p, iElement);
    m_nDepth--;
    return bParsed;
}

bool CXmlDocUI::ParseEndTag(LPWSTR& p, LPCWSTR pstrName, ULONG nNameLength)
{
    LPWSTR pstrTag = p;
    if (m_pstrEnd - p < 2 || p[0] != L'<' || p[1] != L'/') return Fail(L"Unmatched closing tag", pstrTag);
    p += 2;
    SkipWhitespace(p);
    // The length check keeps wcsncmp inside the text. Comparing only the name's length would let
    // "</abc>" match "ab", but the '>' check below then fails on the 'c'.
    if ((ULONG)(m_pstrEnd - p) < nNameLength || wcsncmp(p, pstrName, nNameLength) != 0)
        return Fail(L"Unmatched closing tag", pstrTag);
    p += nNameLength;
    SkipWhitespace(p);
    if (p >= m_pstrEnd || *p != L'>') return Fail(L"Unmatched closing tag", pstrTag);
    p++;
    return true;
}

bool CXmlDocUI::ParseAttributes(LPWSTR& p)
{
    // A '>' or the end right after the name means no attributes. ParseElement reports the missing
    // '>'.
    if (p >= m_pstrEnd || *p == L'>') return true;
    // A "/" right after the name belongs to "/>" and must survive.
    if (*p != L'/') *p++ = L'\0';
    SkipWhitespace(p);
    while (p < m_pstrEnd) {
        // p is left on the '/' or '>' for ParseElement to read.
        if (*p == L'/' || *p == L'>') return true;
        while (IsNameChar(*p)) p++;
        LPWSTR pstrNameEnd = p;
        SkipWhitespace(p);
        if (p >= m_pstrEnd || *p != L'=') return Fail(L"Error while parsing attributes", p);
        *pstrNameEnd = L'\0';
        p++;
        SkipWhitespace(p);
        // Only double-quoted values are accepted.
        if (p >= m_pstrEnd || *p != L'"') return Fail(L"Expected attribute value", p);
        p++;
        // The value is decoded up to the closing quote. Running into the end of the text is an
        // error.
        LPWSTR pstrValueEnd = Decode(p, L'"');
        if (p >= m_pstrEnd) return Fail(L"Error while parsing attribute string", p);
        *pstrValueEnd = L'\0';
        *p++ = L'\0';
        SkipWhitespace(p);
    }
    // Running out of text inside a start tag returns true here, and ParseElement then fails for
    // want of '>'.
    return true;
}

} // namespace UpdUI
