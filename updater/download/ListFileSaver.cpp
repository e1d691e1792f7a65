/*
 * Each save gets a numbered slot and writes its bytes to that slot's temporary file with m_lock
 * released, then hands the file over under the lock. The m_moving flag picks one saver to rename
 * pending files over the list, while the others wait on m_settled. Every file operation runs
 * inside a SectionUnlock, and the slot table and snapshot counters change only while the lock is
 * held.
 */
#include "ListFileSaver.h"

#include "SectionLock.h"

namespace {

bool WriteFlushed(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates a file left under the same name by an earlier run. If the write
    // falls short or the flush fails, the partial file is deleted, so it is never moved over the
    // list.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}

} // namespace

ListFileSaver::ListFileSaver(const wchar_t* listName) : m_listName(listName)
{
    InitializeCriticalSection(&m_lock);
    InitializeConditionVariable(&m_settled);
}

ListFileSaver::~ListFileSaver()
{
    DeleteCriticalSection(&m_lock);
}

std::wstring ListFileSaver::TemporaryName(int slot) const
{
    // Slot 0 gives "<list>.new" and slot 2 gives "<list>.new2".
    return m_listName + L".new" + (slot ? std::to_wstring(slot) : std::wstring());
}

int ListFileSaver::TakeSlot()
{
    // The lowest free slot is reused first, so the set of temporary names stays small.
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot]) {
            m_slots[slot] = true;
            return static_cast<int>(slot);
        }
    }
    m_slots.push_back(true);
    return static_cast<int>(m_slots.size() - 1);
}

void ListFileSaver::Discard(int slot)
{
    {
        SectionUnlock unlocked(m_lock);
        DeleteFileW(TemporaryName(slot).c_str());
    }
    // The slot is freed only after its file is deleted, so another thread calling TakeSlot during
    // the unlocked delete cannot pick up a name still on disk.
    m_slots[slot] = false;
}

void ListFileSaver::Save(LONG snapshot, const std::string& bytes)
{
    SectionLock hold(m_lock);
    const int slot = TakeSlot();
    bool written = false;
    {
        SectionUnlock unlocked(m_lock);
        written = WriteFlushed(TemporaryName(slot), bytes);
    }
    if (!written) {
        // WriteFlushed has already removed the file, so freeing the slot is all that is left.
        m_slots[slot] = false;
        return;
    }
    // An equal snapshot is not refused: it takes the place of the pending file.
    if (snapshot < m_newestHanded) {
        Discard(slot); // a newer list is already on its way or in place
    } else {
        // A pending file that a newer one replaces is never moved; it is deleted here.
        const int superseded = m_pendingSlot;
        m_pendingSlot = slot;
        m_newestHanded = snapshot;
        if (superseded >= 0) Discard(superseded);
    }
    // Whoever finds no mover becomes the mover. Its loop also moves files that other saves hand
    // over while it has the lock released.
    if (!m_moving) {
        m_moving = true;
        MoveWhilePending();
        m_moving = false;
        WakeAllConditionVariable(&m_settled);
        return;
    }
    // The thread that moves lists moves this one, or a newer, next.
    while (m_moving && m_settledSnapshot < snapshot) SleepConditionVariableCS(&m_settled, &m_lock, INFINITE);
}

void ListFileSaver::MoveWhilePending()
{
    while (m_pendingSlot >= 0) {
        const int slot = m_pendingSlot;
        const LONG snapshot = m_newestHanded;
        // The pending slot is cleared before the lock is released, so a save arriving during the
        // move sets a fresh one and the loop runs again.
        m_pendingSlot = -1;
        {
            SectionUnlock unlocked(m_lock);
            const std::wstring temporary = TemporaryName(slot);
            // If the rename fails, the temporary file is deleted and the list file keeps its
            // earlier contents.
            if (!MoveFileExW(temporary.c_str(), m_listName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                DeleteFileW(temporary.c_str());
        }
        // This advances even when the move failed, so waiters for this snapshot still wake and
        // stop waiting.
        m_settledSnapshot = snapshot;
        m_slots[slot] = false;
        WakeAllConditionVariable(&m_settled);
    }
}
