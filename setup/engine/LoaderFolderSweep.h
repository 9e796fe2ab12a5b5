// The loader folders that nothing will remove any more: their loader and installer were
// killed or crashed, and no continuation after a restart is registered to run from them.
// The next start of the loader or of the installer removes them, as the record lists.
#pragma once

#include <string>

#include "LoaderFolderRecord.h"

namespace setup {

// The running process.
TProcessIdentity CurrentProcessIdentity();
// The process Process (a handle with query access); false when the system will not tell.
bool IdentifyProcess(void* Process, TProcessIdentity& Identity);
// Whether the process still runs: true also when the system will not tell (it may).
bool ProcessRuns(const TProcessIdentity& Process);

// Whether a RunOnce value (of the user or of the machine) starts a program in Folder.
bool ContinuationRegisteredIn(const std::string& Folder);

// Removes (RemoveLoaderFolder) every loader folder right below the temporary folder
// ("QLoad*.tmp", no link) but Own, whose record is a loader's, none of whose recorded
// processes runs, and which does not wait for a continuation that is still registered.
// Never raises: what cannot be judged or removed stays for a later start.
void RemoveAbandonedLoaderFolders(const std::string& Own);

}  // namespace setup
