// A loader folder's record on disk (LoaderFolderRecord.h) and the removal of what it
// lists. The loader writes the record while it makes the folder and runs the installer,
// the installer adds to it, and whoever removes the folder (the installer at its end, the
// loader, the next start of either) removes only what the record lists: a file that
// someone else put into the folder stays, and so does the folder then.
#pragma once

#include <string>
#include <vector>

#include "LoaderFolderRecord.h"

namespace setup {

// The record's file in Folder.
std::string LoaderFolderMarkPath(const std::string& Folder);

// Makes the record in Folder, a new file, with the loader's lines; on disk when it
// returns. False when it cannot (GetLastError tells why).
bool CreateLoaderFolderRecord(const std::string& Folder, const TProcessIdentity& Loader);

// Folder's record; false when it has none, it is no plain file, or it is not a loader's.
bool ReadLoaderFolderRecord(const std::string& Folder, TLoaderFolderRecord& Record);

// Adds Lines (whole lines) after the record's last whole line, so that a line cut off
// by a process that died while writing it goes; on disk when it returns. False when the
// record cannot be read as a loader's or not be written.
bool AppendToLoaderFolderRecord(const std::string& Folder, const std::string& Lines);

// The record says that the folder waits for the continuation after a restart (the line
// is added unless it is there); false when that cannot be recorded.
bool RecordLoaderFolderWaitsForRestart(const std::string& Folder);

struct TLoaderFolderRemoval {
  bool Recorded = false;            // the folder had a loader's record
  std::vector<std::string> Stayed;  // listed files that are still there
  bool FolderRemoved = false;
};

// Deletes every file Folder's record lists (read-only ones too, never what a link leads
// to), then, when none of them stayed, the record and the folder once it is empty. A
// folder without a loader's record is left as it is.
TLoaderFolderRemoval RemoveLoaderFolder(const std::string& Folder);

}  // namespace setup
