#pragma once
#include "NsisPluginApi.h"

// The functions the installer script calls by name, in the order it uses them:
// OpenOnFolderPage (in an installer started again to choose another folder),
// SetRequiredSpace, InitWindow, ShowWnd, StartInstall or StartUnInstall, then
// (install) ShowFinish, FolderPageOption after "again", and GetSetupData or
// (uninstall) UninstallFin; UserCancel, LumoraTerminater and RestartMainProgram
// stand on their own. ShowFinish and UninstallFin run loops over the window:
// call them from a page callback, on the installer's window thread, never from
// section code.
NSIS_PLUGIN_FUNCTION(InitWindow);
NSIS_PLUGIN_FUNCTION(ShowWnd);
NSIS_PLUGIN_FUNCTION(StartInstall);
NSIS_PLUGIN_FUNCTION(StartUnInstall);
NSIS_PLUGIN_FUNCTION(UninstallFin);
NSIS_PLUGIN_FUNCTION(UserCancel);
NSIS_PLUGIN_FUNCTION(GetSetupData);
NSIS_PLUGIN_FUNCTION(LumoraTerminater);
// Pops the room the install takes, in KiB, for the free-space check.
NSIS_PLUGIN_FUNCTION(SetRequiredSpace);
// Pops the failure text ("" when the install succeeded) and shows the last page
// until the user leaves it; pushes "again" when the user left the failure page
// to choose another folder, and nothing otherwise.
NSIS_PLUGIN_FUNCTION(ShowFinish);
// After "again": pushes the option (CFolderPageRestart) that opens the window
// of the installer started again on the folder page with the user's options.
NSIS_PLUGIN_FUNCTION(FolderPageOption);
// Pops the value given with that option; called before InitWindow.
NSIS_PLUGIN_FUNCTION(OpenOnFolderPage);
// Starts the main program LumoraTerminater closed, if it closed one.
NSIS_PLUGIN_FUNCTION(RestartMainProgram);
// Pops a folder, pushes the folder the install goes to (one of Lumora's own).
NSIS_PLUGIN_FUNCTION(ResolveFolder);
// Pops the folder and the room the install takes in KiB; pushes why the install
// cannot go there, or "" when it can. The custom page judges by the same rule.
NSIS_PLUGIN_FUNCTION(CheckRoom);
// Pops the source and the target file; pushes why the copy failed, or "".
NSIS_PLUGIN_FUNCTION(CopyStagedFile);
// Pops the installation folder and removes what is Lumora's there; pushes an
// own file that could not be removed, or "". The uninstall window's last page
// says when the user's files kept the folder.
NSIS_PLUGIN_FUNCTION(RemoveOwnFiles);
// Pops a program's path and starts it as the signed-in user where the desktop
// shell can be asked to, else directly.
NSIS_PLUGIN_FUNCTION(StartProgram);
// An update run (see CUpdateProgressRelay): UpdateRun pushes "1" for one, "0"
// otherwise; UpdateProgress pops a position of the 0..30000 range;
// UpdateInstalled reports the finished installation, UpdateFailed ends the
// reports; ShowUpdateFailure pops why the update failed and shows it over the
// wizard until the user dismisses it.
NSIS_PLUGIN_FUNCTION(UpdateRun);
NSIS_PLUGIN_FUNCTION(UpdateProgress);
NSIS_PLUGIN_FUNCTION(UpdateInstalled);
NSIS_PLUGIN_FUNCTION(UpdateFailed);
NSIS_PLUGIN_FUNCTION(ShowUpdateFailure);

// Exported beside the installer's functions; the installer never calls them.
extern "C" int fnNsisPlugin();
extern "C" int nNsisPlugin;

// The answer the plug-in gives every installer notification: 0.
UINT_PTR PluginCallback(TNsisPluginMessage message);
// Pops a folder and makes it, and every missing folder above it, with the
// access rules of Program Files (CFolderRules); pushes the outermost folder it
// made ("" when none), then why it could not ("" when it could).
NSIS_PLUGIN_FUNCTION(CreateInstallFolder);
// Pops a folder and the outermost folder an install made for it; removes the
// folder and those above it up to that one while they are empty.
NSIS_PLUGIN_FUNCTION(RemoveEmptyFoldersUpTo);
// Pops a work folder of the install and removes it with all it holds; links
// in it are removed as links, never entered.
NSIS_PLUGIN_FUNCTION(RemoveWorkFolder);
// Pops a folder that took no file and the room the install needs in KiB;
// pushes why, in the user's words: no room, a read-only volume, no rights.
NSIS_PLUGIN_FUNCTION(WriteFailure);
// Pops the folder, version, the folder and version the entry named before
// (an installation from before the list of installations), and the outermost
// folder the install made; notes the installation (CInstallationList) and
// pushes "" (or "1" when the note could not be written).
NSIS_PLUGIN_FUNCTION(RememberInstallation);
// Pops the folder of an installation going away; pushes the outermost folder
// its install made, the version, then (on top) the folder of the
// installation the entries go to ("" when none is left).
NSIS_PLUGIN_FUNCTION(ForgetInstallation);
// Pops a folder and this installer's version; pushes the version installed
// there when it is newer, else "".
NSIS_PLUGIN_FUNCTION(NewerInstalled);
// Pops a question and asks it in a box of the setup window (the installer's
// own boxes belong to its hidden window); pushes "yes" or "no".
NSIS_PLUGIN_FUNCTION(AskYesNo);
// Pops the installation folder and a path relative to it the install writes
// through; removes every part of it that is a link, as a link; pushes why one
// could not be removed, or "".
NSIS_PLUGIN_FUNCTION(TakeOwnSubfolder);
NSIS_PLUGIN_FUNCTION(TakeOwnFile);
// Removes the temporary plug-in folders that installers of ours, killed
// before their end, left behind; no stack.
NSIS_PLUGIN_FUNCTION(RemoveStalePluginFolders);
