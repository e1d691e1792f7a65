#pragma once
#include <windows.h>

#include <string>

// Folders the installer makes get the access rules of Program Files, not
// those of the folder above: administrators and the system change them, users
// read and run what is in them. Outside Program Files (a drive root, a user's
// folder) the inherited rules would let any user replace the programs the
// uninstall entry runs elevated. A folder that already exists keeps its rules.
class CFolderRules
{
public:
    // Protected from inheritance; the same for the folder and all it will hold.
    static constexpr const wchar_t* kProgramRules = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

    // Makes folder and every missing folder above it with those rules.
    // createdTop: the outermost folder made (empty when none was). 0 or the
    // error of the folder that could not be made.
    static DWORD CreateWithRules(const std::wstring& folder, std::wstring& createdTop);
    // The folder's access rules as a text of the same form; empty when unread.
    static std::wstring RulesOf(const std::wstring& folder);
};
