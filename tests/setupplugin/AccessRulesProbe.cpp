/*
 * Two probes of folder access rules. RulesKeptFor removes any leftover probe folder, creates it
 * afresh and applies an SDDL DACL. It then reads back, through CFolderRules::RulesOf, what the
 * file system kept, and removes the folder again. OthersMayChange walks a folder's DACL for allow
 * entries that grant a write-like right to anyone except LocalSystem, the built-in administrators
 * or the owner.
 */
#include "AccessRulesProbe.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include "FolderRules.h"

std::wstring RulesKeptFor(const std::wstring& probeFolder, const wchar_t* rules)
{
    ::RemoveDirectoryW(probeFolder.c_str()); // left by a run that ended early
    // If the folder still exists because it could not be removed, creation fails and the result is
    // empty.
    if (!::CreateDirectoryW(probeFolder.c_str(), nullptr)) return std::wstring();
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    std::wstring kept;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules, SDDL_REVISION_1, &pDescriptor, nullptr)) {
        if (::SetFileSecurityW(probeFolder.c_str(), DACL_SECURITY_INFORMATION, pDescriptor))
            kept = CFolderRules::RulesOf(probeFolder);
        ::LocalFree(pDescriptor);
    }
    ::RemoveDirectoryW(probeFolder.c_str());
    return kept;
}

// Whether any rule of the folder lets someone other than the system, the
// administrators or the folder's owner change it.
bool OthersMayChange(const std::wstring& folder)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    PACL pDacl = nullptr;
    PSID pOwner = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
                                &pOwner, nullptr, &pDacl, nullptr, &pDescriptor) != ERROR_SUCCESS)
        return true;
    const DWORD kChanging = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER |
        GENERIC_WRITE | GENERIC_ALL;
    // A null DACL counts as open to everyone. A failure to read the security info also answers
    // true. Only access-allowed entries are weighed.
    bool bOthers = pDacl == nullptr;
    for (DWORD i = 0; pDacl != nullptr && i < pDacl->AceCount; i++) {
        ACCESS_ALLOWED_ACE* pAce = nullptr;
        if (!::GetAce(pDacl, i, reinterpret_cast<void**>(&pAce)) || pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID pSid = &pAce->SidStart;
        if ((pAce->Mask & kChanging) == 0 || ::IsWellKnownSid(pSid, WinLocalSystemSid) ||
            ::IsWellKnownSid(pSid, WinBuiltinAdministratorsSid) || (pOwner != nullptr && ::EqualSid(pSid, pOwner)))
            continue;
        bOthers = true;
    }
    ::LocalFree(pDescriptor);
    return bOthers;
}
