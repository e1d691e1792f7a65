#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Where an install goes when the user names a folder. Lumora keeps a folder of
// its own: a folder is Lumora's only when it does not exist yet, is empty, or
// holds an earlier Lumora installation or what an uninstall of one left; any
// other folder, and the places that belong to the system or to a user as a
// whole, get a fresh child ("Lumora", "Lumora 2", ...) that is Lumora's by the
// same rule, so an install never writes over the user's files and an
// uninstall never has to tell the program's files from the user's.
class CInstallFolder
{
public:
    static constexpr const wchar_t* kOwnFolderName = L"Lumora";

    // Children tried in a folder that is not Lumora's before giving up.
    static constexpr int kMaxOwnChildren = 99;

    // The folder to install into for the one named; empty stays empty. When
    // no child is free the folder named comes back, which Refusal refuses.
    static std::wstring Resolve(const std::wstring& chosen);
    // The folder may take the install by the rule above.
    static bool IsOwnFolder(const std::wstring& folder);
    // Why the install cannot go to folder, in the user's words; empty when it
    // can go there as far as the folder is concerned (its room is judged apart).
    static std::wstring Refusal(const std::wstring& folder);
    // The nearest folder of path that exists, the path itself included; empty
    // when none does.
    static std::wstring NearestExisting(const std::wstring& path);
    // The folder holds a Lumora installation (a finished one, or one whose
    // install was interrupted after its program arrived).
    static bool HoldsInstallation(const std::wstring& folder);

    // The volume that holds (or would hold) the folder takes no writes.
    static bool IsOnReadOnlyVolume(const std::wstring& folder);
    // Makes the path relative inside folder safe for the install to write
    // through: a part of it that is a link is removed as a link (never
    // entered). Why it cannot be, in the user's words; empty when it is safe.
    static std::wstring TakeOwnSubfolder(const std::wstring& folder, const std::wstring& relative);
    // The file relative inside folder may be moved aside and replaced: it is
    // not there, or a plain file, or a link the system removed as a link.
    // Why it cannot be, in the user's words; empty when it can.
    static std::wstring TakeOwnFile(const std::wstring& folder, const std::wstring& relative);
    // The folder holds nothing but what an uninstall of Lumora keeps.
    static bool HoldsOnlyUninstallLeftovers(const std::wstring& folder);

private:
    static std::wstring FreeChildOf(const std::wstring& folder);
    // 0 when a file can be made where the folder is (or would be), else why not.
    static DWORD ProbeWrite(const std::wstring& folder);
    static bool IsDirectory(const std::wstring& path);
    static bool IsEmptyFolder(const std::wstring& folder);
    static bool IsSystemPlace(const std::wstring& folder);
    static std::vector<std::wstring> ShellPlaces();
};
