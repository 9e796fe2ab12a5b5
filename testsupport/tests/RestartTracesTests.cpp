// What a test leaves for the next start of Windows, and installation runs it left for the
// next setup, are told item by item and taken away, and only that: what was there before
// stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "Files.h"
#include "RegistryKeys.h"
#include "RestartTraces.h"
#include "RunTraces.h"

using namespace testsupport;

namespace {

// A path relative to either root; it is used with both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

TEST(RestartTraces, WhatWasAddedIsToldAndTakenAwayAndNothingElse) {
  TScratchFolder folder("traces");
  WriteFile(folder / "before.1", "before");
  WriteFile(folder / "added.1", "added");
  const std::string pid = std::to_string(GetCurrentProcessId());
  // With no target and MOVEFILE_DELAY_UNTIL_REBOOT, the file is deleted at the next start.
  // Registered before the snapshot, it belongs to what was there before.
  ASSERT_TRUE(MoveFileExA((folder / "before.1").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  WriteRegistryText(HKEY_CURRENT_USER, kRunOnceKey, "StavrelBefore" + pid, "cmd /c exit");
  const TRestartTraces before = TRestartTraces::Now();

  // Registered after the snapshot, with the replace flag, so it must be reported as added.
  ASSERT_TRUE(MoveFileExA((folder / "added.1").c_str(), (folder / "added.txt").c_str(),
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  WriteRegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "StavrelAdded" + pid, "cmd /c added");
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string wininit = std::string(windows) + "\\WININIT.INI";
  // Recorded so that the end of the test deletes WININIT.INI only when this test created it.
  const bool wininitWasThere = FileExists(wininit);
  // In the [Rename] section the key is the target and the value is the source, which gives the
  // expected line "rename of C:\STAVREL.1 to C:\STAVREL.TXT".
  ASSERT_TRUE(WritePrivateProfileStringA("Rename", "C:\\STAVREL.TXT", "C:\\STAVREL.1", wininit.c_str()));
  const TRestartTraces after = TRestartTraces::Now();
  // The three sources are compared without regard to order. The rename and RunOnce value made
  // before the snapshot must not appear.
  EXPECT_THAT(before.AddedBy(after),
              ::testing::UnorderedElementsAre(
                  "a pending rename of " + folder / "added.1" + " to " + folder / "added.txt",
                  "WININIT.INI's rename of C:\\STAVREL.1 to C:\\STAVREL.TXT",
                  "the RunOnce value StavrelAdded" + pid + " of HKLM: cmd /c added"));

  before.RemoveAddedBy(after);
  EXPECT_THAT(before.AddedBy(TRestartTraces::Now()), ::testing::IsEmpty());
  // The source of the added rename is deleted along with the rename itself.
  EXPECT_FALSE(FileExists(folder / "added.1")) << "what the rename would have moved goes too";
  const TRestartTraces now = TRestartTraces::Now();
  // The earlier pending rename is still in the list, in the same order.
  EXPECT_EQ(now.Renames, before.Renames) << "what was there before stays";
  EXPECT_EQ(now.RunOnce, before.RunOnce);

  // RemoveAddedBy leaves the items set up before the snapshot, so the test removes them itself.
  CancelPendingRenames([&](const TPendingRename& Rename) { return Rename.Source == folder / "before.1"; });
  DeleteRunOnceValue({HKEY_CURRENT_USER, "StavrelBefore" + pid, ""});
  if (!wininitWasThere) DeleteFileA(wininit.c_str());
}

// Anchors of runs (their Folder value naming where the run's folder is) and run folders
// in the temporary folder, with and without an anchor; an anchor naming a folder that is
// no run's own gets only itself removed.
TEST(RunTraces, WhatWasAddedIsToldAndTakenAwayAndNothingElse) {
  // The trailing backslash lets run names be appended directly.
  const std::string runs = "SOFTWARE\\URQ\\Runs\\";
  const std::string pid = std::to_string(GetCurrentProcessId());
  TScratchFolder scratch("runtraces");
  char tempPath[MAX_PATH] = "";
  // GetTempPathA's path ends in a backslash, so "QxRun." is appended directly.
  GetTempPathA(MAX_PATH, tempPath);
  const std::string temp = tempPath;
  const auto anchor = [&](const std::string& Run, const std::string& Folder) {
    WriteRegistryText(HKEY_LOCAL_MACHINE, runs + Run, "Folder", Folder);
    WriteFile(Folder + "\\run.rec", "record");
  };
  // Setup covers five cases: before existed earlier; added has its own folder in the temporary
  // folder; away has its own-named folder elsewhere; foreign names a folder with another name;
  // lone is a run folder with no anchor.
  const std::string before = "StavrelBefore" + pid, added = "StavrelAdded" + pid, away = "StavrelAway" + pid,
                    foreign = "StavrelForeign" + pid, lone = temp + "QxRun.StavrelLone" + pid;
  anchor(before, temp + "QxRun." + before);
  const TRunTraces earlier = TRunTraces::Now();

  anchor(added, temp + "QxRun." + added);
  // This folder is outside the temporary folder, so no snapshot lists it; only its anchor's Folder
  // value leads to its removal.
  anchor(away, scratch / ("QxRun." + away));
  // The folder's name is not "QxRun." plus the run's name, so it fails the check and stays.
  anchor(foreign, scratch / "Documents");
  WriteFile(lone + "\\run.rec", "record");
  const TRunTraces later = TRunTraces::Now();
  // Expects three new anchors but only two folders: the folders of away and foreign lie outside
  // the temporary folder.
  EXPECT_THAT(earlier.AddedBy(later),
              ::testing::UnorderedElementsAre("the installation run's anchor HKEY_LOCAL_MACHINE\\" + runs + added,
                                              "the installation run's anchor HKEY_LOCAL_MACHINE\\" + runs + away,
                                              "the installation run's anchor HKEY_LOCAL_MACHINE\\" + runs + foreign,
                                              "the installation run's folder " + temp + "QxRun." + added,
                                              "the installation run's folder " + lone));

  earlier.RemoveAddedBy(later);
  EXPECT_THAT(earlier.AddedBy(TRunTraces::Now()), ::testing::IsEmpty());
  for (const std::string& gone : {added, away, foreign}) EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, runs + gone));
  EXPECT_FALSE(FolderExists(temp + "QxRun." + added));
  EXPECT_FALSE(FolderExists(scratch / ("QxRun." + away))) << "the run's folder its anchor names goes too";
  EXPECT_FALSE(FolderExists(lone));
  EXPECT_TRUE(FileExists(scratch / "Documents\\run.rec")) << "a folder that is no run's stays";
  // The anchor and folder of the earlier run are left as they were.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, runs + before)) << "what was there before stays";
  EXPECT_TRUE(FileExists(temp + "QxRun." + before + "\\run.rec"));

  // Cleans up what existed before the first snapshot, deleting Runs before URQ so that URQ can be
  // found empty.
  RemoveTree(temp + "QxRun." + before);
  DeleteRegistryTree(HKEY_LOCAL_MACHINE, runs + before);
  DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\URQ\\Runs");
  DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\URQ");
}

}  // namespace
