#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Every Lumora installation on the machine, with the version that installed
// it, kept beside the uninstall entry (one entry serves them all). The entry
// and the shortcuts name one installation; when that one is uninstalled they
// go to the installation installed last of those still there, with that
// installation's own version and folder.
class CInstallationList
{
public:
    struct TInstallation
    {
        std::wstring folder;
        std::wstring version;
        // The outermost folder its install made (a deep folder named with
        // /D= makes several), which the uninstall removes once empty; empty
        // when the folder was there before.
        std::wstring made;
    };

    // The uninstall entry's key under HKLM and the value that holds the list.
    static constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora";
    static constexpr const wchar_t* kListValue = L"Installations";

    static std::vector<TInstallation> Read();
    // The installation goes to the end of the list, as the one installed
    // last; a reinstall keeps what the first install of the folder made. An
    // entry written before the list existed names its installation as
    // earlierFolder/earlierVersion, which the list takes in first.
    static bool Remember(const TInstallation& installation, const std::wstring& earlierFolder,
                         const std::wstring& earlierVersion);
    // Takes the folder off the list, with every installation whose files are
    // gone, and names the one installed last of those left (empty folder when
    // none is). made: what the folder's install made.
    static TInstallation Forget(const std::wstring& folder, std::wstring& made);
    // The version that installed the folder's installation: the list's, or
    // the version of its lumora.exe; empty when the folder holds none whole
    // (its uninstaller and program).
    static std::wstring VersionOf(const std::wstring& folder);
    // <0, 0, >0 as version a is older, the same, newer than b ("1.2.3.4").
    static int CompareVersions(const std::wstring& a, const std::wstring& b);
    // The installation's uninstaller and program are both there.
    static bool IsPresent(const std::wstring& folder);

private:
    static bool Write(const std::vector<TInstallation>& list);
    static void Drop(std::vector<TInstallation>& list, const std::wstring& folder);
    static std::wstring FileVersionOf(const std::wstring& path);
};
