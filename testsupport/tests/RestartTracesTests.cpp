// What a test leaves for the next start of Windows is told item by item and taken away,
// and only that: what was there before stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "Files.h"
#include "RegistryKeys.h"
#include "RestartTraces.h"

using namespace testsupport;

namespace {

constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

TEST(RestartTraces, WhatWasAddedIsToldAndTakenAwayAndNothingElse) {
  TScratchFolder folder("traces");
  WriteFile(folder / "before.1", "before");
  WriteFile(folder / "added.1", "added");
  const std::string pid = std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(MoveFileExA((folder / "before.1").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  WriteRegistryText(HKEY_CURRENT_USER, kRunOnceKey, "StavrelBefore" + pid, "cmd /c exit");
  const TRestartTraces before = TRestartTraces::Now();

  ASSERT_TRUE(MoveFileExA((folder / "added.1").c_str(), (folder / "added.txt").c_str(),
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  WriteRegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "StavrelAdded" + pid, "cmd /c added");
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string wininit = std::string(windows) + "\\WININIT.INI";
  const bool wininitWasThere = FileExists(wininit);
  ASSERT_TRUE(WritePrivateProfileStringA("Rename", "C:\\STAVREL.TXT", "C:\\STAVREL.1", wininit.c_str()));
  const TRestartTraces after = TRestartTraces::Now();
  EXPECT_THAT(before.AddedBy(after),
              ::testing::UnorderedElementsAre(
                  "a pending rename of " + folder / "added.1" + " to " + folder / "added.txt",
                  "WININIT.INI's rename of C:\\STAVREL.1 to C:\\STAVREL.TXT",
                  "the RunOnce value StavrelAdded" + pid + " of HKLM: cmd /c added"));

  before.RemoveAddedBy(after);
  EXPECT_THAT(before.AddedBy(TRestartTraces::Now()), ::testing::IsEmpty());
  EXPECT_FALSE(FileExists(folder / "added.1")) << "what the rename would have moved goes too";
  const TRestartTraces now = TRestartTraces::Now();
  EXPECT_EQ(now.Renames, before.Renames) << "what was there before stays";
  EXPECT_EQ(now.RunOnce, before.RunOnce);

  CancelPendingRenames([&](const TPendingRename& Rename) { return Rename.Source == folder / "before.1"; });
  DeleteRunOnceValue({HKEY_CURRENT_USER, "StavrelBefore" + pid, ""});
  if (!wininitWasThere) DeleteFileA(wininit.c_str());
}

}  // namespace
