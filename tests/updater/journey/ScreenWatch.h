#pragma once
#include <windows.h>

#include <string>

// What a user sees of the update's programs (the main program, the updater,
// its finisher and the setup): their top-level windows that stand on the
// screen on their own, visible, not minimised and owned by no other window (a
// box stands on the window that owns it). The test looks as often as it
// polls; the watch remembers the most windows seen at once and the longest
// time no window stood there while one was expected. While a window is
// expected, the main program's window beside the update's wizard is the
// hand-over, which counts as one: the program has come back and the wizard
// is on its way out, which the test sees to.
class CScreenWatch
{
public:
    // One look at the screen.
    void Look();
    // From now on a look that finds no window counts as an empty moment,
    // until StopExpecting.
    void ExpectAWindowFromNowOn();
    void StopExpecting();

    int MostAtOnce() const { return m_mostAtOnce; }
    // The windows of the first look that found more than one.
    const std::string& Crowded() const { return m_crowded; }
    // Looks that found no window while one was expected, and the longest
    // such moment.
    int EmptyLooks() const { return m_emptyLooks; }
    ULONGLONG LongestEmptyMs() const { return m_longestEmptyMs; }
    // The windows that stand there now, described.
    static std::string Describe();
    static int CountShown(std::string* description = nullptr, bool* handOver = nullptr);
    // Looks that found the hand-over, and the longest time it lasted.
    int HandOverLooks() const { return m_handOverLooks; }
    ULONGLONG LongestHandOverMs() const { return m_longestHandOverMs; }

private:
    bool m_expecting = false;
    int m_mostAtOnce = 0;
    std::string m_crowded;
    int m_emptyLooks = 0;
    int m_handOverLooks = 0;
    ULONGLONG m_emptySince = 0;
    ULONGLONG m_longestEmptyMs = 0;
    ULONGLONG m_handOverSince = 0;
    ULONGLONG m_longestHandOverMs = 0;
};
