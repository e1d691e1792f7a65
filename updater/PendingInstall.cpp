/*
 * Keeps the pending-install record as an INI file through the private-profile API: each Record
 * method starts with BeginRecord, writes its keys and ends with a flush, and the readers parse the
 * same keys back. The manifest lies in MANIFEST as hex. The moves lie in FILE as numbered keys
 * under a closing NUMBER count. The setup lies in FORCE, whose NEXTTIME and NAME keys go from
 * recorded to running to started. HasWork and DeleteWhenDone read all of these to decide whether
 * the file must still exist.
 */
#include "PendingInstall.h"
#include "ProgramContract.h"

#include "AppDirectory.h"

#include "FileDigest.h"
#include "IniSection.h"
#include "ManifestEntries.h"
#include "ManifestSignature.h"
#include "UnicodeProfileFile.h"

#include <windows.h>

namespace {

const DWORD kPathValueCapacity = 522;
// Two hex digits a byte of a manifest of at most 1 MiB, and the null.
const size_t kManifestHexCapacity = (2u << 20) + 1;

// Builds numbered keys: prefix L"SIZE" and index 3 give L"SIZE3"; callers count from 1.
std::wstring Numbered(const wchar_t* prefix, size_t index)
{
    return prefix + std::to_wstring(index);
}

std::wstring ReadString(const std::wstring& file, const wchar_t* section, const std::wstring& key,
                        DWORD capacity = MAX_PATH)
{
    std::wstring buffer(capacity + 1, L'\0');
    // The buffer has one place more than the API is told, and the result is cut to the returned
    // length, which excludes the null; a missing key gives the empty default, and a longer value
    // comes back cut to capacity - 1 characters.
    DWORD length = GetPrivateProfileStringW(section, key.c_str(), L"", &buffer[0], capacity, file.c_str());
    buffer.resize(length);
    return buffer;
}

} // namespace

// The record names paths in the installation's folder: a folder the ANSI
// code page cannot spell needs a record in UTF-16.
void CPendingInstall::BeginRecord() const
{
    // The record's own path is passed as the text to prepare for, since the paths it will hold lie
    // in its own folder.
    CUnicodeProfileFile::PrepareFor(m_path, m_path);
}

bool CPendingInstall::Exists() const
{
    return GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A recorded move whose file has left "cache" was made; the lines stay as
// they were written.
bool CPendingInstall::HasWork() const
{
    // No file means nothing was recorded, so nothing is left to do.
    if (!Exists()) return false;
    // A named setup whose NEXTTIME is not 0 still has to start, whatever the moves say.
    if (!ReadSetup().empty() && !SetupWasStarted()) return true;
    for (const PendingMove& move : ReadMoves()) {
        if (GetFileAttributesW(move.source.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    }
    return false;
}

void CPendingInstall::RecordManifest(const std::string& bytes)
{
    BeginRecord();
    const std::string hex = ToHex(bytes);
    // Hex digits are ASCII, so widening each char to wchar_t keeps the text exact.
    WritePrivateProfileStringW(L"MANIFEST", L"DATA", std::wstring(hex.begin(), hex.end()).c_str(), m_path.c_str());
    // A null section, key and value flush the system's cached copy of the file to disk, so the
    // record is in place before the caller goes on.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

bool CPendingInstall::ReadManifest(std::string& bytes) const
{
    CIniSection section(m_path, L"MANIFEST");
    std::wstring hex = section.Value(L"DATA", kManifestHexCapacity + 1);
    // Empty means no manifest was recorded; a value of kManifestHexCapacity characters or more is
    // longer than the hex of a 1 MiB manifest, so it is refused before any decoding.
    if (hex.empty() || hex.size() >= kManifestHexCapacity) return false;
    bytes = CManifestSignature::FromHex(std::string(hex.begin(), hex.end()));
    // An empty result from FromHex is reported like a missing value.
    return !bytes.empty();
}

void CPendingInstall::RecordMoves(const std::vector<PendingMove>& moves)
{
    BeginRecord();
    // A null key removes the whole FILE section first, so entries from an earlier, longer list
    // cannot outlive this one.
    WritePrivateProfileStringW(L"FILE", nullptr, nullptr, m_path.c_str());
    for (size_t i = 0; i < moves.size(); ++i) {
        const PendingMove& move = moves[i];
        // Source and target share one value split at the first '|'; ReadMoves depends on that
        // layout.
        WritePrivateProfileStringW(L"FILE", Numbered(L"FILES", i + 1).c_str(),
                                   (move.source + L"|" + move.target).c_str(), m_path.c_str());
        // SIZE and SHA256 are written only for a known digest, so an unknown one reads back as
        // missing keys.
        if (!move.digest.sha256.empty()) {
            WritePrivateProfileStringW(L"FILE", Numbered(L"SIZE", i + 1).c_str(),
                                       std::to_wstring(move.digest.size).c_str(), m_path.c_str());
            WritePrivateProfileStringW(L"FILE", Numbered(L"SHA256", i + 1).c_str(),
                                       std::wstring(move.digest.sha256.begin(), move.digest.sha256.end()).c_str(),
                                       m_path.c_str());
        }
        if (move.run) {
            WritePrivateProfileStringW(L"FILE", Numbered(L"ARGUMENT", i + 1).c_str(), move.arguments.c_str(),
                                       m_path.c_str());
            WritePrivateProfileStringW(L"FILE", Numbered(L"RUN", i + 1).c_str(), L"1", m_path.c_str());
        }
    }
    // The count goes last: a record cut short counts only complete lines.
    WritePrivateProfileStringW(L"FILE", L"NUMBER", std::to_wstring(moves.size()).c_str(), m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

// Anyone may write the file: a record that counts more moves than a
// manifest has entries was not written by an installation, and none of it
// is read. The rest is read in one pass over the section.
std::vector<PendingMove> CPendingInstall::ReadMoves() const
{
    std::vector<PendingMove> moves;
    // A missing NUMBER reads as 0, and a count of 0 or less gives an empty list, since the loop
    // runs from 1.
    int count = static_cast<int>(GetPrivateProfileIntW(L"FILE", L"NUMBER", 0, m_path.c_str()));
    if (count > kMaxManifestEntries) return moves;
    CIniSection section(m_path, L"FILE");
    if (!section.Whole()) return moves;
    for (int i = 1; i <= count; ++i) {
        std::wstring value = section.Value(Numbered(L"FILES", i), kPathValueCapacity);
        size_t bar = value.find(L'|');
        PendingMove move;
        move.source = value.substr(0, bar);
        // Example: "C:\p\cache\a.dll|C:\p\a.dll" gives source "C:\p\cache\a.dll" and target
        // "C:\p\a.dll"; with no bar, substr(0, npos) makes both the whole value.
        move.target = bar == std::wstring::npos ? value : value.substr(bar + 1);
        // Only a RUN value other than 0 marks the move to start, and its ARGUMENT is read only
        // then.
        move.run = section.Integer(Numbered(L"RUN", i), 0) != 0;
        if (move.run) move.arguments = section.Value(Numbered(L"ARGUMENT", i), MAX_PATH);
        // Missing keys pass empty strings to ParseFileDigest; its result is not checked, so the
        // move is kept whatever it decides.
        ParseFileDigest(section.Value(Numbered(L"SIZE", i), 16), section.Value(Numbered(L"SHA256", i), 80),
                        move.digest);
        moves.push_back(move);
    }
    return moves;
}

void CPendingInstall::RecordSetup(const std::wstring& later)
{
    BeginRecord();
    // NEXTTIME 1 marks the setup as still to start; HasWork and SetupWasStarted read it back.
    WritePrivateProfileStringW(L"FORCE", L"NEXTTIME", L"1", m_path.c_str());
    WritePrivateProfileStringW(L"FORCE", L"NAME", later.c_str(), m_path.c_str());
    // A null value deletes the key, which ReplaysBegun then reads as its default 0.
    WritePrivateProfileStringW(L"FORCE", L"REPLAYS", nullptr, m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

void CPendingInstall::MarkSetupRunning()
{
    // Returns early on a missing file, so marking never creates a record that holds only NEXTTIME.
    if (!Exists()) return;
    WritePrivateProfileStringW(L"FORCE", L"NEXTTIME", L"0", m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

bool CPendingInstall::SetupWasStarted() const
{
    // NEXTTIME defaults to 1, so a setup named without that key counts as not started.
    return !ReadSetup().empty() && GetPrivateProfileIntW(L"FORCE", L"NEXTTIME", 1, m_path.c_str()) == 0;
}

int CPendingInstall::ReplaysBegun() const
{
    int begun = static_cast<int>(GetPrivateProfileIntW(L"FORCE", L"REPLAYS", 0, m_path.c_str()));
    // A count that no run writes is no licence for more replays.
    return begun < 0 ? kMaxReplays : begun;
}

void CPendingInstall::NoteReplayBegun()
{
    BeginRecord();
    // Example: an absent REPLAYS reads as 0 and is written as 1; a negative stored count reads as
    // kMaxReplays and is written as 3.
    WritePrivateProfileStringW(L"FORCE", L"REPLAYS", std::to_wstring(ReplaysBegun() + 1).c_str(), m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

std::wstring CPendingInstall::ReadSetup() const
{
    return ReadString(m_path, L"FORCE", L"NAME");
}

void CPendingInstall::RecordSetupDigest(const FileDigest& digest)
{
    BeginRecord();
    WritePrivateProfileStringW(L"FORCE", L"SIZE", std::to_wstring(digest.size).c_str(), m_path.c_str());
    WritePrivateProfileStringW(L"FORCE", L"SHA256", std::wstring(digest.sha256.begin(), digest.sha256.end()).c_str(),
                               m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

bool CPendingInstall::ReadSetupDigest(FileDigest& digest) const
{
    return ParseFileDigest(ReadString(m_path, L"FORCE", L"SIZE", 16), ReadString(m_path, L"FORCE", L"SHA256", 80),
                           digest);
}

void CPendingInstall::MarkSetupStarted()
{
    if (!Exists()) return;
    WritePrivateProfileStringW(L"FORCE", L"NEXTTIME", L"0", m_path.c_str());
    // Removing NAME empties ReadSetup, which drops the setup from HasWork and lets DeleteWhenDone
    // delete the file once no move is left.
    WritePrivateProfileStringW(L"FORCE", L"NAME", nullptr, m_path.c_str());
    WritePrivateProfileStringW(L"FORCE", L"SIZE", nullptr, m_path.c_str());
    WritePrivateProfileStringW(L"FORCE", L"SHA256", nullptr, m_path.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
}

// A setup still named is kept even once started: until it ends, the record
// is what tells a later run that it ran.
void CPendingInstall::DeleteWhenDone()
{
    if (!HasWork() && ReadSetup().empty()) Delete();
}

void CPendingInstall::Delete()
{
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
    DeleteFileW(m_path.c_str());
}

bool HasPendingInstall(const std::wstring& installFolder)
{
    // The record lies directly in the installation's folder under the contract's file name; a
    // folder without one has no work.
    return CPendingInstall(WithTrailingSlash(installFolder) + ProgramContract::kPendingInstallFile).HasWork();
}
