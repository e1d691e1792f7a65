// What in "cache" is the updater's own: its downloads (under the names a
// verified manifest gives), their partial files ("<name>_tmp") and resume
// records ("<name>.Cfg"), and its manifest copy. The download list and the
// folder itself may have been written by anyone: entries that name anything
// else are forgotten without touching what they name, and nothing is ever
// deleted through a link or outside "cache".
#pragma once

#include "DownloadManager.h"
#include "ManifestEntries.h"

#include <string>
#include <vector>

// The names in "cache" of a task's files, when they all are plain names there.
std::vector<std::wstring> CacheFilesOfTask(const CDownloadPublic& task);

// True for a task or finished download of the list that names only plain
// files directly in `cache` (with its trailing backslash).
bool IsOwnTask(const CDownloadPublic& task, const std::wstring& cache);
bool IsOwnFinishedDownload(const CompletedDownload& done, const std::wstring& cache);

// Forgets every task and finished download of the list that is not our own.
void DropForeignDownloads(CDownloadManager& manager, const std::wstring& cache);

// The names a verified manifest gives files in "cache": the setup package
// and every FILE entry.
std::vector<std::wstring> ManifestCacheNames(const CManifestEntries& entries);

// True when `folder` is a folder itself, not a link or junction to another.
bool IsPlainFolder(const std::wstring& folder);

// True when `name` is one of `ownNames` (the names a verified manifest gives
// files in "cache"), in any case.
bool IsOwnCacheName(const std::vector<std::wstring>& ownNames, const std::wstring& name);

// Deletes `names` in `cache` (with trailing backslash), with their partial
// files and resume records unless `withPartials` is false; nothing when
// "cache" is not a plain folder.
void DeleteOwnCacheFiles(const std::wstring& cache, const std::vector<std::wstring>& names, bool withPartials = true);
