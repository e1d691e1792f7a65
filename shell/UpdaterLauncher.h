#pragma once
#include <windows.h>

// Starts the updater beside the program. Its arguments say who asks: "S A"
// is the check at every start of the main window, "S" the user's (the
// update button, the menu's "检查更新").
class CUpdaterLauncher
{
public:
    static const wchar_t kStartArguments[];
    static const wchar_t kUserArguments[];

    void StartAtLaunch() const;
    void StartForUser() const;

private:
    static void Start(LPCWSTR arguments);
};
