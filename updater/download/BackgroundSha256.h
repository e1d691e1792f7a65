// A SHA-256 taken on a thread of its own, over bytes handed to it in order:
// the thread that hands them over goes on with the transfer meanwhile. A hash
// without the processor's SHA instructions (the 32-bit build's, any build's
// on an older processor) is slower than a fast link, and taken on the
// reading thread it held every read back by its time. The bytes are copied
// when handed over; at most kMaxQueuedBytes wait, after which a hand-over
// waits for the hash.
#pragma once

#include "Sha256Hash.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

class BackgroundSha256
{
public:
    static const size_t kMaxQueuedBytes = 8 << 20;

    BackgroundSha256();
    // Ends the thread; bytes still waiting are not hashed.
    ~BackgroundSha256();
    BackgroundSha256(const BackgroundSha256&) = delete;
    BackgroundSha256& operator=(const BackgroundSha256&) = delete;

    // False once hashing failed. Without a thread of its own (none could be
    // started) the bytes are hashed here.
    bool Add(const void* data, DWORD size);
    // The 32 raw bytes once every byte handed over is hashed; empty when
    // hashing failed. Ends the hash.
    std::string Finish();

private:
    static unsigned __stdcall ThreadProc(void* self);
    void HashQueued();
    // With m_lock held: ends the thread, its queue hashed or not.
    void EndThread(bool hashRest);

    Sha256Hash m_sha;
    CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_changed;
    std::deque<std::vector<char>> m_queue;
    // Buffers hashed and free for the next bytes: a fresh one of this size
    // per read would cost the allocator more than the copy.
    std::vector<std::vector<char>> m_spare;
    size_t m_queuedBytes = 0;
    bool m_closing = false;
    bool m_dropRest = false;
    bool m_failed = false;
    HANDLE m_thread = nullptr;
};
