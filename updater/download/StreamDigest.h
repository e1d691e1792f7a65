// The SHA-256 of a partial file taken as its bytes are written, in order
// from byte 0, so that a finished download is checked without reading it
// again. Bytes written anywhere but where the last ones ended (several
// ranges at once, a range begun again elsewhere) leave it unusable, and the
// file itself is read instead. The hash runs beside the transfer, on a
// thread of its own.
#pragma once

#include "FileDigest.h"
#include "BackgroundSha256.h"

#include <memory>
#include <string>

class StreamDigest
{
public:
    // Starts over; the first `held` bytes are those the partial file at
    // `path` already holds from an earlier run, and are read from it.
    void Begin(const std::wstring& path, DWORD held);
    // The bytes written at `offset`; used only when they follow the last.
    void Add(DWORD offset, const void* data, DWORD size);
    // The range was begun again at byte 0, the file emptied.
    void Restart();
    // True with the digest when every byte went through in order.
    bool Result(FileDigest& digest);

private:
    void Drop();

    std::unique_ptr<BackgroundSha256> m_sha;
    DWORD m_next = 0;
};
