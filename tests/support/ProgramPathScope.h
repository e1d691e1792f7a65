#pragma once
#include <string>
#include <vector>

#include "ProgramGlobals.h"

// Makes the program's parts inside a test program believe they run as this
// program file (ModulePath), until the scope ends.
class ProgramPathScope
{
public:
    explicit ProgramPathScope(const std::wstring& program) : path_(program.begin(), program.end()), saved_(ModulePath)
    {
        path_.push_back(L'\0');
        ModulePath = path_.data();
    }
    ~ProgramPathScope() { ModulePath = saved_; }
    ProgramPathScope(const ProgramPathScope&) = delete;
    ProgramPathScope& operator=(const ProgramPathScope&) = delete;

private:
    std::vector<wchar_t> path_;
    wchar_t* saved_;
};
