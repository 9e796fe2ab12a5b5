// The machine's snapshot and its comparison: what a setup added, changed or removed is
// told item by item, and the clean-up removes exactly what was added.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Files.h"
#include "MachineSnapshot.h"
#include "RegistrySnapshot.h"
#include "RegistryView.h"
#include "SetupTraces.h"
#include "gui/WinHandles.h"

namespace road {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Items are compared by name in order: only in before is "removed", only in after is "added", a
// different value is "changed", an equal one is silent; e.g. d holding 4 then 5 is "changed d", b
// holding 2 in both gives nothing.
TEST(CompareSnapshots, TellsAddedRemovedAndChangedItemsInNameOrder) {
  const TSnapshotItems before{{"a", "1"}, {"b", "2"}, {"d", "4"}};
  const TSnapshotItems after{{"b", "2"}, {"c", "3"}, {"d", "5"}, {"e", "6"}};
  EXPECT_THAT(CompareSnapshots(before, after), ElementsAre("removed a", "added c", "changed d", "added e"));
  EXPECT_THAT(CompareSnapshots(after, after), IsEmpty());
  // An item with an empty value still counts as added.
  EXPECT_THAT(CompareSnapshots({}, {{"x", ""}}), ElementsAre("added x"));
}

class SnapshotOfMachine : public ::testing::Test {
 protected:
  // Members start in declaration order: Key before Saved and before Deep and Shallow, and these
  // before Snapshot, which is built from them.
  testsupport::TScratchFolder Folder{"road"};
  std::string Key = "\\Software\\Stavrel road test " + std::to_string(GetCurrentProcessId());
  testsupport::TSavedRegistryTree Saved{HKEY_CURRENT_USER, Key};
  // Every level below Deep; below Shallow only its own values and its subkeys' names.
  std::string Deep = Key + "\\Deep", Shallow = Key + "\\Shallow";
  // The 0 after Shallow is the depth that limits it to its own values and its subkeys' names.
  TMachineSnapshot Snapshot{{{HKEY_CURRENT_USER, Deep}, {HKEY_CURRENT_USER, Shallow, 0}}, {{Folder.Path(), true}}};
};

TEST_F(SnapshotOfMachine, SeesFilesFoldersKeysAndValuesAndCleansUpOnlyWhatWasAdded) {
  testsupport::WriteFile(Folder / "kept.txt", "kept");
  testsupport::WriteFile(Folder / "changed.txt", "short");
  testsupport::WriteFile(Folder / "gone.txt", "gone");
  testsupport::WriteFile(Folder / "rewritten.txt", "same");
  testsupport::WriteFile(Folder / "hidden.txt", "same");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep, "Kept", "1");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Shallow + "\\Old", "Deep", "1");
  const TSnapshotItems before = Snapshot.Take();
  EXPECT_EQ(before.count(Folder.Path() + "\\kept.txt"), 1u);
  EXPECT_EQ(before.count("HKCU" + Deep + " -> Kept"), 1u);
  EXPECT_EQ(before.count("HKCU" + Shallow + "\\Old"), 1u);
  // A value below a depth-0 key is not in the snapshot at all.
  EXPECT_EQ(before.count("HKCU" + Shallow + "\\Old -> Deep"), 0u) << "depth 0 reads no values below";

  testsupport::WriteFile(Folder / "changed.txt", "much longer");
  // The same bytes, written at another time; the same file, hidden.
  const FILETIME older{0x2a69c000, 0x01d5c8a0};  // 2020
  // Opened for attributes only, to set the write time; the handle is closed before the next
  // snapshot is taken.
  fw::TFileHandle rewritten(
      CreateFileA((Folder / "rewritten.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(rewritten && SetFileTime(rewritten.Get(), nullptr, nullptr, &older));
  rewritten.Reset();
  // Same bytes but other attributes: hidden.txt, like rewritten.txt with its other time, shows as
  // changed.
  ASSERT_TRUE(SetFileAttributesA((Folder / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  DeleteFileA((Folder / "gone.txt").c_str());
  // The missing folders are made too; each shows as its own "added" item ending in a backslash,
  // ahead of what it holds.
  testsupport::WriteFile(Folder / "new\\deeper\\new.txt", "new");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep, "Added", "2");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep + "\\Sub", "Value", "3");
  // A change below Shallow's depth does not show, but the new subkey's name under it does.
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Shallow + "\\Old", "Deep", "changed below the depth");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Shallow + "\\New", "Deep", "1");
  const std::vector<std::string> differences = CompareSnapshots(before, Snapshot.Take());
  const std::string d = "HKCU" + Deep, f = Folder.Path();
  EXPECT_THAT(
      differences,
      ElementsAre("changed " + f + "\\changed.txt", "removed " + f + "\\gone.txt", "changed " + f + "\\hidden.txt",
                  "added " + f + "\\new\\", "added " + f + "\\new\\deeper\\", "added " + f + "\\new\\deeper\\new.txt",
                  "changed " + f + "\\rewritten.txt", "added " + d + " -> Added", "added " + d + "\\Sub",
                  "added " + d + "\\Sub -> Value", "added HKCU" + Shallow + "\\New"));

  // Nothing is reported back once the added files, folders, keys and values are gone; the next
  // comparison still shows the removed and changed items, which stay as they are.
  EXPECT_THAT(RemoveAdded(differences), IsEmpty());
  EXPECT_THAT(CompareSnapshots(before, Snapshot.Take()),
              ElementsAre("changed " + f + "\\changed.txt", "removed " + f + "\\gone.txt",
                          "changed " + f + "\\hidden.txt", "changed " + f + "\\rewritten.txt"));
  EXPECT_TRUE(testsupport::FileExists(Folder / "kept.txt"));
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, Deep, "Kept"), "1");
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, Shallow + "\\Old", "Deep"), "changed below the depth");
}

// A value added to a key that was there before goes alone; the key and its other values stay.
TEST_F(SnapshotOfMachine, AnAddedValueOfAKeptKeyGoesWithoutItsKey) {
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep, "Kept", "1");
  const TSnapshotItems before = Snapshot.Take();
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep, "", "default");
  testsupport::WriteRegistryText(HKEY_CURRENT_USER, Deep, "Added", "2");
  const std::vector<std::string> differences = CompareSnapshots(before, Snapshot.Take());
  // The default value is named "(default)" in the item.
  EXPECT_THAT(differences, ElementsAre("added HKCU" + Deep + " -> (default)", "added HKCU" + Deep + " -> Added"));
  EXPECT_THAT(RemoveAdded(differences), IsEmpty());
  EXPECT_THAT(CompareSnapshots(before, Snapshot.Take()), IsEmpty());
}

// On a fresh machine Windows' shared-file and help containers do not exist yet: the
// setup makes them and the uninstaller rightly keeps them once empty.
TEST(SetupTraces, AnEmptyContainerOfWindowsOwnIsNoTraceButWhatItHoldsIs) {
  const std::string help = "\\SOFTWARE\\Microsoft\\Windows\\Help";
  const testsupport::TSavedRegistryTree saved{HKEY_LOCAL_MACHINE, help};
  // The Help key is deleted first, so the setup's case of making it from nothing is played.
  testsupport::DeleteRegistryTree(HKEY_LOCAL_MACHINE, help);
  const TMachineSnapshot traces = SetupTraces();
  const TSnapshotItems before = traces.Take();
  HKEY key = nullptr;
  // The path skips its leading backslash, since RegCreateKeyExA takes a subkey name relative to
  // the root.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, help.c_str() + 1, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The key made but still empty shows as no difference.
  EXPECT_THAT(CompareSnapshots(before, traces.Take()), IsEmpty());
  // Four bytes: the three characters and their terminating null.
  RegSetValueExA(key, "ROAD.HLP", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\"), 4);
  RegCloseKey(key);
  EXPECT_THAT(CompareSnapshots(before, traces.Take()), ElementsAre("added HKLM" + help + " -> ROAD.HLP"));
}

TEST(RemoveAdded, LeavesRemovedAndChangedItemsAlone) {
  testsupport::TScratchFolder folder{"road"};
  testsupport::WriteFile(folder / "there.txt", "there");
  // Removed and changed items, a folder among them, are left alone: nothing is deleted and the
  // file stays.
  EXPECT_THAT(RemoveAdded({"removed " + folder / "there.txt", "changed " + folder / "there.txt",
                           "removed " + folder.Path() + "\\"}),
              IsEmpty());
  EXPECT_TRUE(testsupport::FileExists(folder / "there.txt"));
}

}  // namespace
}  // namespace road
