// What the update journey test and the update benchmark know of an
// installation the real installers make, and of the wizard they click.
#pragma once

#include <windows.h>

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora";
const wchar_t* const kProgramFiles[] = { L"lumora.exe", L"lumoraupd.exe", L"Uprelay.exe", L"skin\\skin.sk",
                                         L"html\\err.html" };
// The wizard's "立即更新" on its new-version page, in client coordinates.
const POINT kUpdateButton = { 254, 293 };
