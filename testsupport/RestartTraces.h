// What a program leaves for the next start of Windows, read and taken away as tests need
// it: the renames the system carries out at its start (MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT, kept in the Session Manager's PendingFileRenameOperations;
// on Windows 9x the [Rename] section of the Windows folder's WININIT.INI) and the
// commands of the RunOnce keys.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One rename the next start carries out: Source is moved to Target (an empty Target
// deletes Source). Paths as Windows names them ("C:\..."), without the "\??\" prefix.
struct TPendingRename {
  std::string Source;
  std::string Target;
  bool ReplaceExisting = false;
  bool operator==(const TPendingRename&) const = default;
};

// The system's list in its order (empty when there is none).
std::vector<TPendingRename> PendingRenames();
// Removes the renames Which chooses, keeping every other in its order, and deletes the
// files they would have moved or deleted; how many were removed.
int CancelPendingRenames(const std::function<bool(const TPendingRename&)>& Which);

// A line of WININIT.INI's [Rename] section: the file Source becomes Target ("NUL": it is
// deleted), each by its short name.
struct TWininitRename {
  std::string Target;
  std::string Source;
  bool operator==(const TWininitRename&) const = default;
};
std::vector<TWininitRename> WininitRenames();
// Removes the line of that target.
void CancelWininitRename(const TWininitRename& Rename);

// A RunOnce value: the command the next start runs once.
struct TRunOnceValue {
  HKEY Root = nullptr;  // HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE
  std::string Name;
  std::string Command;
  bool operator==(const TRunOnceValue&) const = default;
};
// Every RunOnce value of both roots.
std::vector<TRunOnceValue> RunOnceValues();
// Deletes the value; true when it is gone.
bool DeleteRunOnceValue(const TRunOnceValue& Value);

// All of it at one moment.
struct TRestartTraces {
  std::vector<TPendingRename> Renames;
  std::vector<TWininitRename> WininitRenames;
  std::vector<TRunOnceValue> RunOnce;

  static TRestartTraces Now();
  // What Later holds that this does not, one line an item ("a pending rename of ...").
  std::vector<std::string> AddedBy(const TRestartTraces& Later) const;
  // Takes away what Later holds that this does not.
  void RemoveAddedBy(const TRestartTraces& Later) const;
};

}  // namespace testsupport
