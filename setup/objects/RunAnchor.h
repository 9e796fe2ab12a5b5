// Where every installation run that has begun and not ended names its record, so that
// the next start of any setup, the continuation after a restart and the uninstaller find
// a run that died: HKEY_LOCAL_MACHINE\SOFTWARE\URQ\Runs\<run>, with the record's path and
// the process that runs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

struct TRunAnchor {
  std::string Name;    // the run's own name, 16 hexadecimal digits
  std::string Folder;  // the run's folder, which holds its record
  std::string Record;  // the record file
  uint32_t ProcessId = 0;
  uint64_t ProcessStart = 0;  // the process's creation time, so a reused id is not taken for it
};

// Names a new run of this process: its anchor is written and its folder (in the
// temporary folder) made, in that order, so that a run is never without its anchor.
// Raises IERunRecord when neither can be made.
TRunAnchor AnchorNewRun();
// Every anchored run, with whether its process still runs.
struct TAnchoredRun {
  TRunAnchor Anchor;
  bool Running = false;
};
std::vector<TAnchoredRun> AnchoredRuns();
// The run folders in the temporary folder that no anchor names (their anchor was lost),
// as the anchors would name them; whether their runs still run only the record tells
// (a running run holds it open).
std::vector<TRunAnchor> UnanchoredRunFolders();
// Removes the run's anchor (and the keys above it once empty); false when it stays.
bool RemoveRunAnchor(const std::string& Name);

}  // namespace setup
