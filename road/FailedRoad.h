// The roads of installations that do not end well, each walked as a user meets it and
// each a test of its own: the copy cancelled, a destination on a drive that cannot be
// written, a repair over the installed product and an upgrade to a version with other
// file contents (both cancelled while they copy), and a destination on a drive too small
// for the product. Each must end on the bad-install page (or, for the destinations that
// cannot be written, on the destination page, which refuses them) with the machine as it
// was before: compared as the road compares it, every file by its size, write time and
// attributes; after the cancelled repair and upgrade the earlier installation keeps every
// file byte for byte, still passes the road's checks, and its uninstall leaves the
// machine as it was before the installation.
#pragma once

#include <functional>
#include <string>

#include "RoadReport.h"
#include "WizardWalker.h"

namespace road {

enum class TFailedRoad { CancelledCopy, UnwritableDestination, CancelledRepair, CancelledUpgrade, FullDrive };

// The road's name on install_road's command line ("cancelled-copy",
// "unwritable-destination", "cancelled-repair", "cancelled-upgrade", "full-drive");
// throws ERoad for another name.
TFailedRoad FailedRoadNamed(const std::string& Name);

struct TFailedRoads {
  std::string Setup;        // the distributable setup.exe
  std::string ProductName;  // its Add/Remove Programs name
  // The root of a drive the road fills up but for the product's last file ("R:\"); empty:
  // the full drive's road is skipped.
  std::string SmallDrive;
  // The root of a drive that cannot be written; empty: that road is skipped.
  std::string ReadOnlyDrive;
  // Builds a later version of the setup whose files have other contents; its setup.exe.
  std::function<std::string()> BuildUpgrade;
  TWalkOptions Walk;
};

// Walks the road and reports every check (a road whose drive is missing as skipped);
// throws ERoad when a step cannot go on.
void InstallAndFail(TRoadReport& Report, const TFailedRoads& Roads, TFailedRoad Road);

// A run that ended without installing says so in setup.exe's exit code (ExpectedExitCode)
// and leaves no loader folder.
void CheckEndedRun(TRoadReport& Report, const TWalkResult& Result, int ExpectedExitCode);

}  // namespace road
