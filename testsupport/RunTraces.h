// What an installation run that neither completed nor was taken back leaves on the
// machine: its anchor, the key HKEY_LOCAL_MACHINE\SOFTWARE\URQ\Runs\<run>, and its folder
// QxRun.<run> in the temporary folder (the setup's own reading is
// setup/objects/RunAnchor.h). The next start of a setup takes such a run back and says so
// in a message box; tests read and take them away instead.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The anchors and run folders at one moment.
struct TRunTraces {
  std::vector<std::string> Anchors;  // the runs' names
  std::vector<std::string> Folders;  // the QxRun.* folders of the temporary folder, by their full paths

  static TRunTraces Now();
  // What Later holds that this does not, one line an item ("the installation run's
  // anchor ...").
  std::vector<std::string> AddedBy(const TRunTraces& Later) const;
  // Takes away what Later holds that this does not: each folder with what it holds, each
  // anchor with the run folder it names, and the keys above the anchors once empty.
  void RemoveAddedBy(const TRunTraces& Later) const;
};

}  // namespace testsupport
