// Removing a product as its uninstall log shows the installation made it: the
// uninstaller's work. Only what the installation's own record shows it made goes
// (UninstallFiles.h, UninstallRegistry.h); whatever it cannot show stays and is named in
// the report. The work is ordered so that an uninstall stopped at any point (killed, the
// machine off) can be run again to finish it: every use of a shared file goes back once,
// and the product's entry, which starts the uninstaller, goes last.
#pragma once

#include <string>
#include <vector>

#include "UninstallFiles.h"
#include "UninstallLogReader.h"
#include "UninstallRegistry.h"
#include "UninstallReportText.h"
#include "UninstallRoutes.h"
#include "UninstallSteps.h"

namespace setup {

// Whether the product had an uninstall entry at all, what stays (one line each, with its
// reason) and which files go at the next restart.
using TUninstallReport = TReportItems;

// The product's uninstall key below HKEY_LOCAL_MACHINE (without a leading backslash).
std::string UninstallKeyOfProduct(const std::string& ProductName);

// Removes the product ProductName as its log says: its files (those in use at the next
// restart), its registry values and keys, the folders the installation made once empty,
// then its uninstall entry, unless a file that may go could neither be deleted nor left
// for the restart (the entry then stays, so that the uninstaller can be run again). When
// OwnProgram (the running uninstaller) is the program the product's uninstall command
// starts and one of the installation's files, it goes too: a running program cannot be
// deleted, but it can be renamed on its volume, so it moves to a fresh name in the
// temporary folder, which is deleted at the next restart, before the entry goes (and comes
// back when the entry cannot go). Calls: the question before a shared file no program
// uses any more leaves the system folder (without it such a file stays and is named), and
// who is told of each step.
TUninstallReport UninstallProduct(const std::string& ProductName, const TFolderRules& Rules,
                                  const std::string& OwnProgram = std::string(),
                                  const TRemovalCalls& Calls = TRemovalCalls());

}  // namespace setup
