#pragma once
#include <windows.h>

#include "XmlStoreUI.h"

namespace UIShared {

// Where the two libraries' markup readers part ways on a well-formed document.
struct TXmlDialectUI
{
    bool bNamelessElements;    // "<>" and "< x=...>" make an element with an empty name
    bool bBlanksBeforeMarkers; // "< !--" and "< ?" open a comment and an instruction
    bool bBlanksInEndTags;     // "</ name >" closes the element
    bool bKeepsText;           // an element's text is handed out, decoded
    ULONG nMaxDepth;
};

// Reads UTF-8 markup straight into a document's store in one pass, as pugixml reads its
// own: no widened copy of the whole text first, and only what the nodes hand out is
// written, UTF-16 and terminated, in document order (names, attribute names, values, and
// texts where the library keeps them), so the fresh memory touched is a fraction of the
// widened text's. Each attribute value is written after a '"', so the nodes find names
// and values in it as they found them in the text parsed in place.
// It reads well-formed, ordinary markup only: at a parse error, a byte sequence the
// system's conversion must read, a name outside ASCII or a failed allocation it gives
// up, and the caller parses the widened text the long way, which gives the tree or the
// error (with its location in the text) the document always gave.
class CXmlUtf8ParserUI
{
public:
    CXmlUtf8ParserUI(CXmlStoreUI& store, const TXmlDialectUI& dialect);
    CXmlUtf8ParserUI(const CXmlUtf8ParserUI&) = delete;
    CXmlUtf8ParserUI& operator=(const CXmlUtf8ParserUI&) = delete;

    // False leaves the store holding anything: the caller releases it.
    bool Parse(const BYTE* pData, DWORD dwSize);

private:
    bool ParseElementList(ULONG iParent);
    bool SkipMarkup(BYTE chMarker);
    bool ParseElement(ULONG iElement, ULONG iParent);
    bool ParseAttributes();
    bool ParseContent(ULONG iElement, ULONG iParent);
    bool ParseEndTag(const BYTE* pName, size_t nNameLength);

    void SkipBlanks(const BYTE*& p) const;
    void CopyName(const BYTE*& p, LPWSTR& pOut) const;
    bool CopyDecoded(const BYTE*& p, LPWSTR& pOut, BYTE chStop) const;
    bool DecodeOne(const BYTE*& p, LPWSTR& pOut) const;
    bool SkipToTag();
    bool SkipPast(BYTE ch1, BYTE ch2);
    bool SkipSequence(const BYTE*& p) const;
    ULONG OutputOffset() const { return (ULONG)(m_pOut - m_store.m_pstrText); }

    CXmlStoreUI& m_store;
    const TXmlDialectUI m_dialect;
    const BYTE* m_p;
    const BYTE* m_pEnd;
    LPWSTR m_pOut;
    // One past the last byte that stops each kind of scan (see Parse).
    const BYTE* m_pBlanksEnd;
    const BYTE* m_pNamesEnd;
    const BYTE* m_pQuotesEnd;
    const BYTE* m_pTagsEnd;
    // What stops the copy of a value and of a text (see CopyDecoded).
    BYTE m_valueStops;
    BYTE m_textStops;
};

} // namespace UIShared
