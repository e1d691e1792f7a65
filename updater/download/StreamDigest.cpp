/*
 * Keeps a running hash of a file whose bytes must come in order. Begin rehashes the bytes already
 * held in the partial file, Add accepts only data at the next expected offset, and Result ends the
 * hash and gives the size and hex digest. A gap, a failed or short read, or a failed Add drops the
 * hash, after which Add ignores data and Result returns false.
 */
#include "StreamDigest.h"

#include <algorithm>
#include <vector>

namespace {
const DWORD kReadBlock = 1 << 20;
}

void StreamDigest::Drop()
{
    m_sha.reset();
}

void StreamDigest::Restart()
{
    m_sha.reset(new BackgroundSha256);
    m_next = 0;
}

void StreamDigest::Begin(const std::wstring& path, DWORD held)
{
    Restart();
    if (held == 0) return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Drop();
    std::vector<char> block(kReadBlock);
    while (m_sha && m_next < held) {
        DWORD got = 0;
        const DWORD want = std::min<DWORD>(kReadBlock, held - m_next);
        // A short read means the file holds fewer bytes than `held` claims, so the hash is
        // dropped.
        if (!ReadFile(file, block.data(), want, &got, nullptr) || got != want || !m_sha->Add(block.data(), got)) {
            Drop();
            break;
        }
        m_next += got;
    }
    CloseHandle(file);
}

void StreamDigest::Add(DWORD offset, const void* data, DWORD size)
{
    if (!m_sha) return;
    // A piece at offset 2048 when m_next is 1024 drops the hash.
    if (offset != m_next || !m_sha->Add(data, size)) return Drop();
    m_next += size;
}

bool StreamDigest::Result(FileDigest& digest)
{
    if (!m_sha) return false;
    const std::string raw = m_sha->Finish();
    m_sha.reset();
    if (raw.empty()) return false;
    digest.size = m_next;
    digest.sha256 = ToHex(raw);
    return true;
}
