// Putting a new file in the place of one that is in use: the new file is written
// beside the old one under a numbered name, and moved over it when Windows next starts.
#pragma once

#include <cstdint>
#include <string>

namespace setup {

// True when Path is missing, or present and neither in use nor read-only: a new file
// can be renamed over it now.
bool IsFileReplaceable(const std::string& Path);
// Name with its extension replaced by ".N" for the first N = 1, 2, ... that names no
// file in Folder. Raises IECustomInstallFile when 9999 numbers are taken.
std::string FreeNumberedName(const std::string& Folder, const std::string& Name);

// The ways to have the move done at the next start. Each takes the full paths of the
// new file (already complete) and of the target.
// Windows 9x: the "Rename" section of the Windows folder's WININIT.INI, short names on
// both sides. False when the line cannot be written.
bool ScheduleRenameInWininit(const std::string& NewPath, const std::string& Target);
// The NT family: MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT.
bool ScheduleMoveAtRestart(const std::string& NewPath, const std::string& Target);
// Takes back a move at the next restart that ScheduleMoveAtRestart registered for
// NewPath (whatever its target): true when none is registered any more; false with Error
// set when the registration cannot be changed.
bool CancelRestartMove(const std::string& NewPath, uint32_t& Error);
// Takes back the [Rename] line of the INI file Ini that names Target (short) with the new
// file NewFile (short), while it still does; false when it cannot be written.
bool CancelWininitRename(const std::string& Ini, const std::string& Target, const std::string& NewFile);
// Has Path deleted at the next start: on Windows 9x a "NUL=" line (short name) added to
// WININIT.INI's "Rename" section beside the lines there, which all stay; on the NT family
// MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT, which deletes a folder only when it is
// empty by then (Windows 9x deletes no folder: false for one). False when it cannot be
// registered.
bool ScheduleDeletionAtRestart(const std::string& Path);
// Takes back what ScheduleDeletionAtRestart registered for Path, once Path went anyway
// (on the NT family; a WININIT.INI line stays, harmless for a name that is gone). False
// when the registration cannot be changed.
bool CancelDeletionAtRestart(const std::string& Path);
// The fallback: a batch file in the temporary folder that erases the target and moves
// the new file over it (quoted short paths). Returns the batch file's path.
std::string WriteReplacementBatch(const std::string& NewPath, const std::string& Target);

}  // namespace setup
