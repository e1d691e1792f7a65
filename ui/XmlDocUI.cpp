/*
 * Parses markup text in place into a flat array of elements linked by index, and hands out small
 * nodes that walk that array. UTF-16 text, and UTF-8 bytes, are first offered to the store's
 * one-pass parsers. When those do not succeed, the text is copied or decoded into a buffer the
 * document owns and parsed recursively. That parse writes terminators into the buffer, so names
 * and attribute values come back as pointers into it. Slot 0 of the array means "no element", so
 * an index of 0 ends a walk, and the first top-level element sits in slot 1. Attributes are not
 * stored by the parse; each node rescans its element's start tag for them when first asked.
 */
#include "XmlDocUI.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "uishared/XmlOnePassParserUI.h"

namespace {

// The dialect handed to the store's one-pass parsers ends with the same depth limit that the
// recursive parse enforces in ParseContent.
const UIShared::TXmlDialectUI kDialect = { true, false, false, false, CXmlDocUI::MAX_DEPTH };

// Never true of the NUL that ends the text, so a scan of a name needs no other bound.
inline bool IsNameChar(WCHAR ch)
{
    // ASCII goes through the store's table; any other character counts when the system calls it a
    // letter or digit.
    if (ch < 128) return UIShared::CXmlStoreUI::IsAsciiNameChar(ch);
    return IsCharAlphaNumericW(ch) != FALSE;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CXmlNodeUI

CXmlNodeUI::CXmlNodeUI() : m_iElement(0), m_nAttributes(0), m_pDoc(nullptr) { }

// A node is only a document pointer and an element index; a null document marks the invalid node
// that every accessor tests first.
CXmlNodeUI::CXmlNodeUI(CXmlDocUI* pDoc, ULONG iElement) : m_iElement(iElement), m_nAttributes(0), m_pDoc(pDoc) { }

bool CXmlNodeUI::IsValid() const
{
    return m_pDoc != nullptr;
}

LPCWSTR CXmlNodeUI::GetName() const
{
    if (m_pDoc == nullptr) return nullptr;
    return m_pDoc->m_pstrText + m_pDoc->m_pElements[m_iElement].iName;
}

CXmlNodeUI CXmlNodeUI::GetChild() const
{
    if (m_pDoc == nullptr) return CXmlNodeUI();
    ULONG iChild = m_pDoc->m_pElements[m_iElement].iChild;
    // Index 0 is the placeholder slot, so it means there is no child and yields an invalid node;
    // GetSibling treats iNext the same way.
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

int CXmlNodeUI::GetAttributeCount()
{
    if (m_pDoc == nullptr) return 0;
    // Attributes are gathered on first use; an element with none leaves the count at 0, so it is
    // rescanned on every call.
    if (m_nAttributes == 0) CollectAttributes();
    return m_nAttributes;
}

bool CXmlNodeUI::HasAttributes()
{
    return GetAttributeCount() > 0;
}

LPCWSTR CXmlNodeUI::GetAttributeName(int iIndex)
{
    if (m_pDoc == nullptr) return nullptr;
    // An index out of range gives an empty string, while an invalid node gives null.
    if (iIndex < 0 || iIndex >= GetAttributeCount()) return L"";
    return m_pDoc->m_pstrText + m_aAttributes[iIndex].iName;
}

LPCWSTR CXmlNodeUI::GetAttributeValue(int iIndex)
{
    if (m_pDoc == nullptr) return nullptr;
    if (iIndex < 0 || iIndex >= GetAttributeCount()) return L"";
    return m_pDoc->m_pstrText + m_aAttributes[iIndex].iValue;
}

bool CXmlNodeUI::GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, int cchMax)
{
    // The first attribute with the name wins; at most cchMax characters are copied and a
    // terminator follows them, so the buffer takes cchMax + 1 characters, and with cchMax 0 it
    // receives just the terminator.
    if (m_pDoc == nullptr || pstrName == nullptr || pstrValue == nullptr || cchMax < 0) return false;
    int nCount = GetAttributeCount();
    for (int i = 0; i < nCount; i++) {
        if (wcscmp(m_pDoc->m_pstrText + m_aAttributes[i].iName, pstrName) != 0) continue;
        LPCWSTR pstrFound = m_pDoc->m_pstrText + m_aAttributes[i].iValue;
        size_t nCopy = wcslen(pstrFound);
        if (nCopy > (size_t)cchMax) nCopy = (size_t)cchMax;
        wmemcpy(pstrValue, pstrFound, nCopy);
        pstrValue[nCopy] = L'\0';
        return true;
    }
    return false;
}

// The parse has already checked the element's syntax; names and values are terminated in
// place, and the terminators and the blanks left by decoding count as whitespace here.
void CXmlNodeUI::CollectAttributes()
{
    LPWSTR pstrText = m_pDoc->m_pstrText;
    const CXmlDocUI::TElementUI& element = m_pDoc->m_pElements[m_iElement];
    // The name was terminated in place, so its wcslen lands just past it, on the first character
    // the attribute scan may see.
    LPWSTR p = pstrText + element.iName;
    p += wcslen(p);
    // The limit is the element's data start: just past its '>' when it has content, or at its
    // terminated '/' when it is empty.
    LPCWSTR pstrLimit = pstrText + element.iData;
    // Attributes beyond MAX_ATTRIBUTES are not collected.
    while (m_nAttributes < MAX_ATTRIBUTES) {
        while (p < pstrLimit && *p <= L' ') p++;
        if (p >= pstrLimit) break;
        // From the name, the scan runs on to the opening quote, over the name's terminator, any
        // blanks and the '='; the value starts after that quote.
        LPWSTR pstrName = p;
        while (p < pstrLimit && IsNameChar(*p)) p++;
        while (p < pstrLimit && *p != L'"') p++;
        if (p >= pstrLimit) break;
        LPWSTR pstrValue = p + 1;
        m_aAttributes[m_nAttributes].iName = (ULONG)(pstrName - pstrText);
        m_aAttributes[m_nAttributes].iValue = (ULONG)(pstrValue - pstrText);
        m_nAttributes++;
        // The value's closing quote was overwritten with a terminator, so wcslen steps onto it and
        // the next round skips it as whitespace.
        p = pstrValue + wcslen(pstrValue);
    }
}

// ---------------------------------------------------------------------------------------
// CXmlDocUI: loading

CXmlDocUI::CXmlDocUI(LPCWSTR pstrText) : CXmlStoreUI(false)
{
    if (pstrText != nullptr) LoadFromString(pstrText);
}

bool CXmlDocUI::LoadFromString(LPCWSTR pstrText)
{
    Release();
    ClearError();
    if (pstrText == nullptr) return Fail(L"No markup text", L"");
    size_t nLength = wcslen(pstrText);
    if (ParseUtf16(pstrText, nLength, kDialect)) return true;
    // Parse writes terminators into the text, so when the one-pass parse does not succeed it runs
    // on a private copy, never on the caller's string.
    LPWSTR pstrCopy = (LPWSTR)malloc((nLength + 1) * sizeof(WCHAR));
    if (pstrCopy == nullptr) return Fail(L"Out of memory", L"");
    wmemcpy(pstrCopy, pstrText, nLength + 1);
    return TakeText(pstrCopy, (ULONG)nLength);
}

bool CXmlDocUI::LoadFromMem(const BYTE* pData, DWORD dwSize, int iEncoding)
{
    Release();
    ClearError();
    // Only UTF-8 is offered to the one-pass parse; other encodings, and UTF-8 it does not accept,
    // are decoded first.
    if (iEncoding == ENCODING_UTF8 && ParseUtf8(pData, dwSize, kDialect)) return true;
    if (!DecodeBytes(pData, dwSize, iEncoding)) return false;
    // DecodeBytes leaves the decoded text in m_pstrText up to m_pstrEnd, and TakeText takes it
    // over from there.
    return TakeText(m_pstrText, (ULONG)(m_pstrEnd - m_pstrText));
}

bool CXmlDocUI::LoadFromFile(LPCWSTR pstrPath, int iEncoding)
{
    Release();
    ClearError();
    HANDLE hFile =
        CreateFileW(pstrPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return Fail(L"Error opening file", L"");
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size)) {
        CloseHandle(hFile);
        return Fail(L"Could not read file", L"");
    }
    // An empty file fails here instead of reaching the decoders.
    if (size.QuadPart == 0) {
        CloseHandle(hFile);
        return Fail(L"File is empty", L"");
    }
    if (size.QuadPart > MAX_FILE_SIZE) {
        CloseHandle(hFile);
        return Fail(L"File too large", L"");
    }
    DWORD dwSize = (DWORD)size.QuadPart;
    BYTE* pBytes = (BYTE*)malloc(dwSize);
    if (pBytes == nullptr) {
        CloseHandle(hFile);
        return Fail(L"Out of memory", L"");
    }
    DWORD dwRead = 0;
    BOOL bRead = ReadFile(hFile, pBytes, dwSize, &dwRead, nullptr);
    CloseHandle(hFile);
    if (!bRead || dwRead != dwSize) {
        free(pBytes);
        return Fail(L"Could not read file", L"");
    }
    bool bOk = LoadFromMem(pBytes, dwSize, iEncoding);
    free(pBytes);
    return bOk;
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

bool CXmlDocUI::DecodeBytes(const BYTE* pData, DWORD dwSize, int iEncoding)
{
    // Null data is refused only with a nonzero size; null with size 0 goes on to the decoders.
    if (pData == nullptr && dwSize != 0) return Fail(L"No markup text", L"");
    if (iEncoding == ENCODING_UTF8) return DecodeMultiByte(CP_UTF8, pData, dwSize);
    if (iEncoding == ENCODING_ANSI) return DecodeMultiByte(CP_ACP, pData, dwSize);
    // A last odd byte would be half a character: such a text is refused, not cut.
    if ((dwSize % 2) != 0) return Fail(L"Unsupported text encoding", L"");
    // Any encoding other than UTF-8 and ANSI is read as UTF-16: 6 bytes give 3 characters, while 7
    // bytes are refused.
    return DecodeUtf16(pData, dwSize);
}

CXmlNodeUI CXmlDocUI::GetRoot()
{
    // A count of 1 or less means only the placeholder exists; any further top-level elements are
    // siblings of slot 1.
    if (m_pElements == nullptr || m_nElements <= 1) return CXmlNodeUI();
    return CXmlNodeUI(this, 1);
}

// ---------------------------------------------------------------------------------------
// CXmlDocUI: parsing

bool CXmlDocUI::Parse()
{
    ClearError();
    m_nDepth = 1;    // the level of the elements being read: the root is level 1
    m_nElements = 1; // slot 0 is the "no element" placeholder
    // Element slots are reserved from the text's length in characters, which the element count
    // cannot exceed, since each element takes at least its '<'.
    if (!ReserveElementsFor((size_t)(m_pstrEnd - m_pstrText))) return false;
    LPWSTR p = m_pstrText;
    // Parent 0 is the top level: its elements are chained only through iNext.
    return ParseElementList(p, 0);
}

bool CXmlDocUI::ParseElementList(LPWSTR& p, ULONG iParent)
{
    ULONG iPrevious = 0;
    for (;;) {
        SkipWhitespace(p);
        if (p >= m_pstrEnd) {
            // Running out of text ends the top-level list, or the list of slot 1's children when
            // that element lacks its end tag; anywhere deeper it is an error.
            if (iParent <= 1) return true;
            return Fail(L"Expected start tag", p);
        }
        if (*p != L'<') return Fail(L"Expected start tag", p);
        // An end tag ends this list; the caller checks that it matches.
        if (p + 1 < m_pstrEnd && p[1] == L'/') return true;
        if (p + 1 < m_pstrEnd && p[1] == L'!') {
            // Markup starting "<!" is skipped past the next "->", and markup starting "<?" past
            // the next "?>".
            SkipPast(p, L"->");
            continue;
        }
        if (p + 1 < m_pstrEnd && p[1] == L'?') {
            SkipPast(p, L"?>");
            continue;
        }
        p++;
        SkipWhitespace(p);
        ULONG iElement = AppendElement(p, iParent);
        if (iElement == 0) return false;
        // The first element of a list becomes the parent's iChild, and each later one becomes the
        // previous sibling's iNext.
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
    p = SkipAsciiName(p);
    while (IsNameChar(*p)) p++;
    if (p >= m_pstrEnd) return Fail(L"Error parsing element name", p);
    // The name's end is kept but not terminated yet: that character may be the '>' or '/' the tag
    // still needs.
    LPWSTR pstrNameEnd = p;
    ULONG nNameLength = (ULONG)(pstrNameEnd - pstrName);
    if (!ParseAttributes(p)) return false;
    SkipWhitespace(p);
    LPWSTR pstrDataEnd = nullptr;
    if (p + 1 < m_pstrEnd && p[0] == L'/' && p[1] == L'>') {
        pstrDataEnd = p; // an empty element: its data is the empty text at the "/"
        m_pElements[iElement].iData = (ULONG)(p - m_pstrText);
        p += 2;
    } else {
        if (p >= m_pstrEnd || *p != L'>') return Fail(L"Expected start-tag closing", p);
        p++;
        if (!ParseContent(p, iElement, iParent, pstrDataEnd)) return false;
        // The end tag is checked only when text remains; a root that ends with the text has none,
        // and pstrDataEnd then points at the text's own terminator.
        if (p < m_pstrEnd && !ParseEndTag(p, pstrName, nNameLength)) return false;
    }
    // The parse is past both places now, so they can take their terminators.
    *pstrDataEnd = L'\0';
    *pstrNameEnd = L'\0';
    return true;
}

// The element's text and its children; stops at its end tag or at the end of the text.
// No node hands out an element's text, so it is passed over undecoded.
bool CXmlDocUI::ParseContent(LPWSTR& p, ULONG iElement, ULONG iParent, LPWSTR& pstrDataEnd)
{
    m_pElements[iElement].iData = (ULONG)(p - m_pstrText);
    SkipTo(p, L'<');
    // The element's data is only the text before its first '<', so with children it stops at the
    // first child: for "<a>hi<b/>x</a>" the data of a is "hi".
    pstrDataEnd = p;
    if (p >= m_pstrEnd) {
        if (iParent <= 1) return true; // an unterminated root, or child of the root, ends with the text
        return Fail(L"Expected end-tag start", p);
    }
    // An end tag right away means no children; ParseElement checks that it matches.
    if (p + 1 < m_pstrEnd && p[1] == L'/') return true;
    // Each level of nesting costs stack; markup from outside must not be able to exhaust it.
    if (m_nDepth >= MAX_DEPTH) return Fail(L"Elements nested too deeply", p);
    m_nDepth++;
    bool bParsed = ParseElementList(p, iElement);
    m_nDepth--;
    return bParsed;
}

bool CXmlDocUI::ParseEndTag(LPWSTR& p, LPCWSTR pstrName, ULONG nNameLength)
{
    // The end tag must be exactly "</", the name and '>', with no blanks; for the name "ab" that
    // is 5 characters, checked to fit before any is read.
    if (m_pstrEnd - p < (ptrdiff_t)nNameLength + 3 || p[0] != L'<' || p[1] != L'/' ||
        wmemcmp(p + 2, pstrName, nNameLength) != 0 || p[2 + nNameLength] != L'>')
        return Fail(L"Unmatched closing tag", p);
    p += nNameLength + 3;
    return true;
}

bool CXmlDocUI::ParseAttributes(LPWSTR& p)
{
    // A '>' right after the name means no attributes, and that '>' is kept for ParseElement.
    if (*p == L'>') return true;
    // A "/" right after the name belongs to "/>" and must survive.
    if (*p != L'/') *p++ = L'\0';
    SkipWhitespace(p);
    while (p < m_pstrEnd) {
        if (*p == L'/' || *p == L'>') return true;
        p = SkipAsciiName(p);
        while (IsNameChar(*p)) p++;
        LPWSTR pstrNameEnd = p;
        SkipWhitespace(p);
        // Each attribute needs a '=' and then a double-quoted value; single quotes are refused.
        if (p >= m_pstrEnd || *p != L'=') return Fail(L"Error while parsing attributes", p);
        *pstrNameEnd = L'\0';
        p++;
        SkipWhitespace(p);
        if (p >= m_pstrEnd || *p != L'"') return Fail(L"Expected attribute value", p < m_pstrEnd ? p + 1 : p);
        p++;
        LPWSTR pstrValueEnd = Decode(p, L'"');
        // A value that runs to the end of the text fails; otherwise both its decoded end and the
        // closing quote at p become terminators, so CollectAttributes can use wcslen on the value.
        if (p >= m_pstrEnd) return Fail(L"Error while parsing attribute string", p);
        *pstrValueEnd = L'\0';
        *p++ = L'\0';
        SkipWhitespace(p);
    }
    return true;
}
