#pragma once
#include <windows.h>

#include <string>

#include "BenchSamples.h"

// What the parse benchmark asks of a UI library's markup document: the two libraries
// share class names under other namespaces and call their loads otherwise, so each
// benchmark program makes one of these from its own document class.
class IBenchMarkupUI
{
public:
    virtual ~IBenchMarkupUI() = default;
    // The library's name in the printed lines, and its loads' names.
    virtual const char* Library() const = 0;
    virtual const char* FromUtf8Call() const = 0;
    virtual const char* FromUtf16Call() const = 0;
    // False, with the error and where the parse stopped in error, when the document
    // refuses the markup.
    virtual bool CountTree(const std::string& markup, int& nElements, int& nAttributes, std::string& error) = 0;
    // One load each, in seconds, the document made and dropped outside the time.
    virtual double TimeFromUtf8(const std::string& markup) = 0;
    virtual double TimeFromUtf16(const std::wstring& markup) = 0;
};

// An IBenchMarkupUI of the document class Doc, loading through loadUtf8(doc, markup) and
// loadUtf16(doc, text).
template <class Doc, class LoadUtf8, class LoadUtf16> class CBenchMarkupOfUI : public IBenchMarkupUI
{
public:
    CBenchMarkupOfUI(const char* pstrLibrary, const char* pstrUtf8Call, const char* pstrUtf16Call, LoadUtf8 loadUtf8,
                     LoadUtf16 loadUtf16)
        : m_pstrLibrary(pstrLibrary), m_pstrUtf8Call(pstrUtf8Call), m_pstrUtf16Call(pstrUtf16Call),
          m_loadUtf8(loadUtf8), m_loadUtf16(loadUtf16)
    { }

    const char* Library() const override { return m_pstrLibrary; }
    const char* FromUtf8Call() const override { return m_pstrUtf8Call; }
    const char* FromUtf16Call() const override { return m_pstrUtf16Call; }

    bool CountTree(const std::string& markup, int& nElements, int& nAttributes, std::string& error) override
    {
        Doc doc;
        if (!m_loadUtf8(doc, markup)) {
            char szError[200];
            snprintf(szError, sizeof(szError), "%ls [%ls]", doc.GetLastErrorMessage(), doc.GetLastErrorLocation());
            error = szError;
            return false;
        }
        Count(doc.GetRoot(), nElements, nAttributes);
        return true;
    }

    double TimeFromUtf8(const std::string& markup) override
    {
        Doc doc;
        const double start = CBenchSamples::Now();
        m_loadUtf8(doc, markup);
        return CBenchSamples::Now() - start;
    }

    double TimeFromUtf16(const std::wstring& markup) override
    {
        Doc doc;
        const double start = CBenchSamples::Now();
        m_loadUtf16(doc, markup);
        return CBenchSamples::Now() - start;
    }

private:
    template <class Node> static void Count(Node node, int& nElements, int& nAttributes)
    {
        for (; node.IsValid(); node = node.GetSibling()) {
            nElements++;
            nAttributes += node.GetAttributeCount();
            Count(node.GetChild(), nElements, nAttributes);
        }
    }

    const char* m_pstrLibrary;
    const char* m_pstrUtf8Call;
    const char* m_pstrUtf16Call;
    LoadUtf8 m_loadUtf8;
    LoadUtf16 m_loadUtf16;
};

template <class Doc, class LoadUtf8, class LoadUtf16>
CBenchMarkupOfUI<Doc, LoadUtf8, LoadUtf16> MakeBenchMarkupUI(const char* pstrLibrary, const char* pstrUtf8Call,
                                                             const char* pstrUtf16Call, LoadUtf8 loadUtf8,
                                                             LoadUtf16 loadUtf16)
{
    return CBenchMarkupOfUI<Doc, LoadUtf8, LoadUtf16>(pstrLibrary, pstrUtf8Call, pstrUtf16Call, loadUtf8, loadUtf16);
}
