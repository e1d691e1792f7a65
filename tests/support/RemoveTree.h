#pragma once
#include <string>

// A test's clean-up of a folder it made: everything in it goes, read-only
// files and dot folders too, then the folder; a folder that is not there is
// fine. A linked folder (junction, symbolic link) goes as a link and is never
// entered, since what it leads to is not the test's. The folder may be named
// with or without its trailing backslash.
void RemoveTree(const std::wstring& folder);
