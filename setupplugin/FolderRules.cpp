#include "FolderRules.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace {

// Owner-free descriptor built once per call: LocalFree'd by its holder.
class CRulesDescriptor
{
public:
    CRulesDescriptor() : m_pDescriptor(nullptr)
    {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(CFolderRules::kProgramRules, SDDL_REVISION_1,
                                                               &m_pDescriptor, nullptr);
    }
    ~CRulesDescriptor()
    {
        if (m_pDescriptor != nullptr) ::LocalFree(m_pDescriptor);
    }
    CRulesDescriptor(const CRulesDescriptor&) = delete;
    CRulesDescriptor& operator=(const CRulesDescriptor&) = delete;

    PSECURITY_DESCRIPTOR Get() const { return m_pDescriptor; }

private:
    PSECURITY_DESCRIPTOR m_pDescriptor;
};

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

DWORD CFolderRules::CreateWithRules(const std::wstring& folder, std::wstring& createdTop)
{
    createdTop.clear();
    std::vector<std::wstring> missing;
    for (std::wstring path = folder; !path.empty() && !Exists(path);) {
        missing.push_back(path);
        size_t cut = path.find_last_of(L'\\');
        if (cut == std::wstring::npos || (cut == 2 && path[1] == L':')) break;
        path.erase(cut);
    }
    CRulesDescriptor rules;
    if (rules.Get() == nullptr) return ::GetLastError();
    // The rules are given at creation only, so the folder never exists with
    // the rules of the folder above. Wine keeps them as the folder's Unix mode;
    // setting them again by name (SetNamedSecurityInfoW) undid that there and
    // left the mode of Wine's umask: under umask 000 anyone could change the
    // folder.
    SECURITY_ATTRIBUTES attributes = { sizeof(attributes), rules.Get(), FALSE };
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!::CreateDirectoryW(it->c_str(), &attributes)) return ::GetLastError();
        if (createdTop.empty()) createdTop = *it;
    }
    return ERROR_SUCCESS;
}

std::wstring CFolderRules::RulesOf(const std::wstring& folder)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                nullptr, &pDescriptor) != ERROR_SUCCESS)
        return std::wstring();
    LPWSTR pstrText = nullptr;
    std::wstring text;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(pDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &pstrText, nullptr)) {
        text = pstrText;
        ::LocalFree(pstrText);
    }
    ::LocalFree(pDescriptor);
    return text;
}
