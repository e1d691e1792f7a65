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

// Reads markup straight into a document's store in one pass, as pugixml reads its own:
// UTF-8 bytes (TChar BYTE) or a UTF-16 text the caller keeps (TChar WCHAR), with no
// widened or copied text of the whole markup first. Only what the nodes hand out is
// written, UTF-16 and terminated, in document order (names, attribute names, values, and
// texts where the library keeps them), so the fresh memory touched is a fraction of the
// widened text's. Each attribute value is written after a '"', so the nodes find names
// and values in it as they found them in the text parsed in place.
// It reads well-formed, ordinary markup only: at a parse error, a byte sequence the
// system's conversion must read, a name outside ASCII or a failed allocation it gives
// up, and the caller parses the (widened) text in place, which gives the tree or the
// error (with its location in the text) the document always gave.
template <class TChar> class CXmlOnePassParserUI
{
public:
    CXmlOnePassParserUI(CXmlStoreUI& store, const TXmlDialectUI& dialect);
    CXmlOnePassParserUI(const CXmlOnePassParserUI&) = delete;
    CXmlOnePassParserUI& operator=(const CXmlOnePassParserUI&) = delete;

    // False leaves the store holding anything: the caller releases it.
    bool Parse(const TChar* pData, size_t nChars);

private:
    bool ParseElementList(ULONG iParent);
    bool SkipMarkup(BYTE chMarker);
    bool ParseElement(ULONG iElement, ULONG iParent);
    bool ParseAttributes();
    bool ParseContent(ULONG iElement, ULONG iParent);
    bool ParseEndTag(const TChar* pName, size_t nNameLength);

    void SkipBlanks(const TChar*& p) const;
    void CopyName(const TChar*& p, LPWSTR& pOut) const;
    bool CopyDecoded(const TChar*& p, LPWSTR& pOut, BYTE chStop) const;
    bool DecodeOne(const TChar*& p, LPWSTR& pOut) const;
    bool SkipToTag();
    bool SkipPast(BYTE ch1, BYTE ch2);
    bool SkipSequence(const TChar*& p) const;
    ULONG OutputOffset() const { return (ULONG)(m_pOut - m_store.m_pstrText); }

    CXmlStoreUI& m_store;
    const TXmlDialectUI m_dialect;
    const TChar* m_p;
    const TChar* m_pEnd;
    LPWSTR m_pOut;
    // One past the last character that stops each kind of scan (see Parse).
    const TChar* m_pBlanksEnd;
    const TChar* m_pNamesEnd;
    const TChar* m_pQuotesEnd;
    const TChar* m_pTagsEnd;
    // What stops the copy of a value and of a text (see CopyDecoded).
    BYTE m_valueStops;
    BYTE m_textStops;
};

} // namespace UIShared
