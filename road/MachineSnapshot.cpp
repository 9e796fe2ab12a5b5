/*
 * Reads watched registry keys and folders into one sorted map from item name to content, and
 * compares two such maps. Take walks every watched key through AddKey and every watched folder
 * through AddFolder, and both write into the same map. Because a later snapshot of the same
 * watches produces names that line up with an earlier one, CompareSnapshots can walk both maps
 * together in their shared sort order.
 */
#include "MachineSnapshot.h"

#include "RegistryView.h"
#include "gui/WinHandles.h"

namespace road {

namespace {

// What a file is compared by: its size, its last write time and its attributes.
std::string FileItem(const WIN32_FIND_DATAA& Found) {
  // The two 32-bit halves are joined into one 64-bit number; for example, high 1 and low 5 give
  // 4294967301. The write time is kept as raw FILETIME ticks, so any change to it shows up as a
  // difference.
  const uint64_t size = (static_cast<uint64_t>(Found.nFileSizeHigh) << 32) | Found.nFileSizeLow;
  const uint64_t written =
      (static_cast<uint64_t>(Found.ftLastWriteTime.dwHighDateTime) << 32) | Found.ftLastWriteTime.dwLowDateTime;
  return std::to_string(size) + " bytes, written " + std::to_string(written) + ", attributes " +
         std::to_string(Found.dwFileAttributes);
}

}  // namespace

std::vector<std::string> CompareSnapshots(const TSnapshotItems& Before, const TSnapshotItems& After) {
  std::vector<std::string> lines;
  auto before = Before.begin();
  auto after = After.begin();
  // Merges two sorted maps. A name that is smaller than the other side's current name is missing
  // on that other side; equal names are compared by content. For example, before {a, b} and after
  // {b, c} give "removed a", then a comparison of b, then "added c".
  while (before != Before.end() || after != After.end()) {
    if (after == After.end() || (before != Before.end() && before->first < after->first)) {
      lines.push_back("removed " + before->first);
      ++before;
    } else if (before == Before.end() || after->first < before->first) {
      lines.push_back("added " + after->first);
      ++after;
    } else {
      if (before->second != after->second) lines.push_back("changed " + after->first);
      ++before;
      ++after;
    }
  }
  return lines;
}

TMachineSnapshot::TMachineSnapshot(std::vector<TWatchedKey> Keys, std::vector<TWatchedFolder> Folders)
    : FKeys(std::move(Keys)), FFolders(std::move(Folders)) {}

TSnapshotItems TMachineSnapshot::Take() const {
  TSnapshotItems items;
  for (const TWatchedKey& key : FKeys) AddKey(items, key.Root, key.Path, key.Depth, key.WindowsContainer);
  for (const TWatchedFolder& folder : FFolders) AddFolder(items, folder.Path, folder.Recursive);
  return items;
}

void TMachineSnapshot::AddKey(TSnapshotItems& Items, HKEY Root, const std::string& Path, int Depth,
                              bool Container) const {
  if (!KeyExists(Root, Path)) return;
  const std::string name = RootKeyName(Root) + (Path.empty() || Path[0] == '\\' ? "" : "\\") + Path;
  // A Windows container gets no "key" item of its own, so its appearing or disappearing is not a
  // difference. Its values and subkeys are still recorded.
  if (!Container) Items[name] = "key";
  for (const TRegValue& value : KeyValues(Root, Path))
    Items[name + " -> " + (value.Name.empty() ? "(default)" : value.Name)] =
        std::to_string(value.Type) + ":" + value.Data;
  for (const std::string& subkey : SubkeyNames(Root, Path)) {
    const std::string subPath = Path + "\\" + subkey;
    // At depth 0, subkeys are recorded by name only. A negative depth stays negative and reads
    // every level, while a positive one counts down by one per level. Subkeys are never passed on
    // as containers.
    if (Depth == 0)
      Items[name + "\\" + subkey] = "key";
    else
      AddKey(Items, Root, subPath, Depth < 0 ? Depth : Depth - 1);
  }
}

void TMachineSnapshot::AddFolder(TSnapshotItems& Items, const std::string& Path, bool Recursive) const {
  WIN32_FIND_DATAA found;
  // A folder that cannot be listed, including one that does not exist, adds nothing, not even its
  // own item.
  fw::TFindHandle find(FindFirstFileA((Path + "\\*").c_str(), &found));
  if (!find) return;
  Items[Path + "\\"] = "folder";
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string full = Path + "\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A non-recursive watch records each subfolder by name with a trailing backslash, the same
      // way the folder itself is recorded.
      if (Recursive)
        AddFolder(Items, full, true);
      else
        Items[full + "\\"] = "folder";
    } else {
      Items[full] = FileItem(found);
    }
  } while (FindNextFileA(find.Get(), &found));
}

}  // namespace road
