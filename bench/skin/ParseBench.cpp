/*
 * Checks that a UI library's markup parser and pugixml see the same elements and attributes in one
 * document, then times both over rounds and reports medians, throughput and ratios. Run must come
 * before Print: CheckSameTree fills the counts that Print shows, and the rounds fill the three
 * sample sets. The library is reached only through IBenchMarkupUI, so the same bench serves any
 * library wrapped in it. The UTF-8 bytes and their UTF-16 copy are both made in the constructor,
 * outside every timed span.
 */
#include "ParseBench.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "SkinMarkupMaker.h"
#include "pugixml.hpp"

namespace {

const double kMiB = 1024.0 * 1024.0;

// Counts element nodes only, skipping text, comments and declarations, plus each element's
// attributes: <a x="1"><b/>t</a> gives 2 elements and 1 attribute. Recursion depth equals the
// document's nesting depth.
void CountTree(const pugi::xml_node& parent, int& nElements, int& nAttributes)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        nElements++;
        for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) nAttributes++;
        CountTree(node, nElements, nAttributes);
    }
}

} // namespace

// The UTF-16 copy is made once here, so widening never falls inside a timed span.
CParseBench::CParseBench(IBenchMarkupUI& library, const std::string& markup)
    : m_library(library), m_markup(markup), m_wide(CSkinMarkupMaker::Widen(markup)), m_nElements(0), m_nAttributes(0)
{ }

bool CParseBench::Run(int nRounds)
{
    // No round runs unless both parsers accept the document and agree on it.
    if (!CheckSameTree()) return false;
    for (int i = 0; i < nRounds; i++) {
        // The order turns every round: no parser always runs on a cache the other warmed.
        switch (i % 3) {
        case 0:
            m_fromMem.Add(m_library.TimeFromUtf8(m_markup));
            m_pugixml.Add(TimePugixml());
            m_fromString.Add(m_library.TimeFromUtf16(m_wide));
            break;
        case 1:
            m_pugixml.Add(TimePugixml());
            m_fromString.Add(m_library.TimeFromUtf16(m_wide));
            m_fromMem.Add(m_library.TimeFromUtf8(m_markup));
            break;
        default:
            m_fromString.Add(m_library.TimeFromUtf16(m_wide));
            m_fromMem.Add(m_library.TimeFromUtf8(m_markup));
            m_pugixml.Add(TimePugixml());
            break;
        }
    }
    return true;
}

bool CParseBench::CheckSameTree()
{
    std::string error;
    if (!m_library.CountTree(m_markup, m_nElements, m_nAttributes, error)) {
        printf("the %s library rejects the markup: %s\n", m_library.Library(), error.c_str());
        return false;
    }

    pugi::xml_document pugiDoc;
    // Parsed with pugixml's default options, from the same UTF-8 bytes the library read.
    pugi::xml_parse_result result = pugiDoc.load_buffer(m_markup.data(), m_markup.size());
    if (!result) {
        printf("pugixml rejects the markup: %s at %d\n", result.description(), (int)result.offset);
        return false;
    }
    int nPugiElements = 0, nPugiAttributes = 0;
    CountTree(pugiDoc, nPugiElements, nPugiAttributes);
    // Any difference in either count fails the run before any timing.
    if (nPugiElements != m_nElements || nPugiAttributes != m_nAttributes) {
        printf("the parsers disagree: the %s library %d elements %d attributes, pugixml %d elements %d attributes\n",
               m_library.Library(), m_nElements, m_nAttributes, nPugiElements, nPugiAttributes);
        return false;
    }
    return true;
}

double CParseBench::TimePugixml() const
{
    // The document is built before the clock starts and freed after the return value is taken, so
    // only the parse is timed.
    pugi::xml_document doc;
    const double start = CBenchSamples::Now();
    doc.load_buffer(m_markup.data(), m_markup.size());
    return CBenchSamples::Now() - start;
}

void CParseBench::Print() const
{
    printf("%s library markup: %u bytes UTF-8 (%.2f MiB), %d elements, %d attributes\n", m_library.Library(),
           (unsigned)m_markup.size(), m_markup.size() / kMiB, m_nElements, m_nAttributes);
    // snprintf cuts a name longer than the buffer rather than overrunning it.
    char szWhat[100];
    snprintf(szWhat, sizeof(szWhat), "CXmlDocUI::%s (from UTF-8)", m_library.FromUtf8Call());
    PrintLine(szWhat, m_fromMem);
    snprintf(szWhat, sizeof(szWhat), "CXmlDocUI::%s (UTF-16 copy + parse)", m_library.FromUtf16Call());
    PrintLine(szWhat, m_fromString);
    PrintLine("pugixml load_buffer (UTF-8 copy + parse)", m_pugixml);
    const double pugi = m_pugixml.Median();
    // Ratios print only when pugixml's median is positive.
    if (pugi > 0.0) {
        printf("ratio %s library markup parse %s / pugixml: %.2f (goal 1)\n", m_library.Library(),
               m_library.FromUtf8Call(), m_fromMem.Median() / pugi);
        printf("ratio %s library markup parse %s / pugixml: %.2f (goal 1)\n", m_library.Library(),
               m_library.FromUtf16Call(), m_fromString.Median() / pugi);
    }
}

void CParseBench::PrintLine(const char* pstrWhat, const CBenchSamples& samples) const
{
    const double median = samples.Median();
    // Throughput is MiB over the median: a 2 MiB document parsed in 10 ms prints 200.0 MiB/s; a
    // zero median prints 0.
    printf("%s library parse %s: median %.2f ms (min %.2f ms, %d runs), %.1f MiB/s\n", m_library.Library(), pstrWhat,
           median * 1000.0, samples.Min() * 1000.0, samples.Count(),
           median > 0.0 ? m_markup.size() / kMiB / median : 0.0);
}
