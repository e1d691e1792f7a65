/*
 * Decodes the signed manifest bytes once and keeps its MANIFEST, SETUP, FILE and RUN sections, so
 * every later lookup reads that same text. The constructor reads the FILE and RUN counts first;
 * when either exceeds the bound it empties both, reads nothing further and marks the object out of
 * bounds. Counts and numbered lookups then go through the held sections, with keys built as prefix
 * plus index.
 */
#include "ManifestEntries.h"

#include <windows.h>

#include <algorithm>

namespace {

std::wstring Numbered(const wchar_t* prefix, int index)
{
    // Index 0 gives the bare key: ("SIZE", 0) is "SIZE", ("SIZE", 3) is "SIZE3".
    return index > 0 ? prefix + std::to_wstring(index) : std::wstring(prefix);
}

} // namespace

CManifestEntries::CManifestEntries(const std::string& signedBody)
{
    const std::wstring text = CIniSection::DecodeFileBytes(signedBody);
    m_file = CIniSection::FromText(text, L"FILE");
    m_run = CIniSection::FromText(text, L"RUN");
    m_fileNumber = m_file.Integer(L"NUMBER", 0);
    m_runNumber = m_run.Integer(L"NUMBER", 0);
    if (m_fileNumber > kMaxManifestEntries || m_runNumber > kMaxManifestEntries) {
        m_inBounds = false;
        // Sections already read are dropped, so every accessor of an out-of-bounds object sees
        // empty sections.
        m_file = m_run = CIniSection();
        return;
    }
    m_release = CIniSection::FromText(text, L"MANIFEST");
    m_setup = CIniSection::FromText(text, L"SETUP");
    // This tests for a section header in the text, whether or not the section holds keys.
    m_hasUpdateSections = CIniSection::HasSection(text, L"SETUP") || CIniSection::HasSection(text, L"RUN") ||
        CIniSection::HasSection(text, L"FILE");
}

int CManifestEntries::FileCount() const
{
    // A NUMBER of 150 passes the 1000 bound but reads only entries 1 to 99.
    return m_inBounds ? std::min(m_fileNumber, kMaxManifestFileEntries) : 0;
}

int CManifestEntries::RunCount() const
{
    return m_inBounds ? m_runNumber : 0;
}

std::wstring CManifestEntries::FileValue(const wchar_t* prefix, int index, size_t capacity) const
{
    return m_file.Value(Numbered(prefix, index), capacity);
}

std::wstring CManifestEntries::RunValue(const wchar_t* prefix, int index, size_t capacity) const
{
    return m_run.Value(Numbered(prefix, index), capacity);
}

bool CManifestEntries::EntryDigest(int index, FileDigest& digest) const
{
    // Index 0 reads the SETUP section; 16 and 80 bound how much of each value is taken.
    const CIniSection& section = index > 0 ? m_file : m_setup;
    return ParseFileDigest(section.Value(Numbered(L"SIZE", index), 16), section.Value(Numbered(L"SHA256", index), 80),
                           digest);
}
