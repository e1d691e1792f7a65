#pragma once
#include <string>

// Where the tests read every position the skin's progress bar is given, in
// order: with LUMORA_SETUP_PROGRESS_TRACE naming a file, one line each is
// appended there. Without it nothing is written.
class CProgressTrace
{
public:
    static void Record(int position);
    static std::wstring TraceFile();
};
