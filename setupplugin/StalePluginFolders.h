#pragma once
#include <windows.h>

#include <string>

// The installer unpacks this plug-in, the setup skin and each file on its way
// into a folder of its own in the temporary folder ("nsi" + a number +
// ".tmp"), which it removes only when it ends normally: an installer that was
// killed leaves it, megabytes each time. A later installer removes such
// folders of ours: only one holding our plug-in that no running process has
// loaded, and in it only the files we put there; a link is never entered.
class CStalePluginFolders
{
public:
    // The folders of tempFolder that an earlier installer left; ownFolder, this
    // installer's own, is never touched.
    static void RemoveFrom(const std::wstring& tempFolder, const std::wstring& ownFolder);
    // The folder the loaded plug-in was unpacked into.
    static std::wstring OwnFolder(HMODULE hModule);
    // A name the installer gives its folder.
    static bool IsPluginFolderName(const std::wstring& name);

private:
    static void RemoveIfLeft(const std::wstring& folder);
    // The plug-in file opened for no one else: it fails while any process has
    // the plug-in loaded (or the file open), and keeps anyone from loading it
    // while the folder goes.
    static HANDLE OpenUnused(const std::wstring& plugin);
    static void DeleteOpened(HANDLE hFile);
};
