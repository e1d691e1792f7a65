#include "AccessRulesProbe.h"

#include <windows.h>

#include <sddl.h>

#include "FolderRules.h"

bool FileSystemKeepsAccessRules(const std::wstring& probeFolder)
{
    const wchar_t kProbeRules[] = L"D:PAI(A;OICI;FA;;;SY)";
    if (!::CreateDirectoryW(probeFolder.c_str(), nullptr)) return false;
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    bool bKept = false;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(kProbeRules, SDDL_REVISION_1, &pDescriptor, nullptr)) {
        bKept = ::SetFileSecurityW(probeFolder.c_str(), DACL_SECURITY_INFORMATION, pDescriptor) &&
            CFolderRules::RulesOf(probeFolder) == kProbeRules;
        ::LocalFree(pDescriptor);
    }
    ::RemoveDirectoryW(probeFolder.c_str());
    return bKept;
}
