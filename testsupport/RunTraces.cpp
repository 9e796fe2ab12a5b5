/*
 * Takes snapshots of what unfinished installation runs leave behind: the subkey names under
 * HKEY_LOCAL_MACHINE\SOFTWARE\URQ\Runs and the QxRun.* directories of the temporary folder.
 * AddedBy and RemoveAddedBy compare an earlier snapshot with a later one through Added, by exact
 * string, so an item the earlier one holds is not reported. Removal deletes the new folders first.
 * Then, for each new anchor, it deletes the folder the anchor's Folder value names when that
 * folder is the run's own, and then the anchor key. Last, it deletes the parent keys if they are
 * left empty.
 */
#include "RunTraces.h"

#include <windows.h>

#include <algorithm>

#include "Files.h"
#include "RegistryKeys.h"
#include "gui/WinHandles.h"

namespace testsupport {

namespace {

constexpr char kRunsParent[] = "SOFTWARE\\URQ";
constexpr char kRuns[] = "SOFTWARE\\URQ\\Runs";
constexpr char kFolderPrefix[] = "QxRun.";

std::string TemporaryFolder() {
  char folder[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // When the buffer is too small, GetTempPathA returns the size it needs, counting the terminator,
  // so a length of at least the buffer size means the path did not fit. Zero means failure. Both
  // cases give an empty string, which RunFolders takes as no folders.
  if (length == 0 || length >= sizeof folder) return std::string();
  std::string path(folder, length);
  // The backslash lets the prefix be appended directly and still name entries inside the folder.
  if (path.back() != '\\') path += '\\';
  return path;
}

std::vector<std::string> AnchorNames() {
  return SubkeyNames(HKEY_LOCAL_MACHINE, kRuns);
}

std::vector<std::string> RunFolders() {
  std::vector<std::string> folders;
  const std::string temp = TemporaryFolder();
  if (temp.empty()) return folders;
  WIN32_FIND_DATAA found;
  // The pattern also matches files, so entries are filtered by the directory attribute below.
  fw::TFindHandle find(FindFirstFileA((temp + kFolderPrefix + "*").c_str(), &found));
  if (!find) return folders;
  // FindFirstFileA has already filled in the first entry, so the loop body runs before the first
  // FindNextFileA.
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(temp + found.cFileName);
  } while (FindNextFileA(find.Get(), &found));
  return folders;
}

// The folder the anchor names when it is the run's own ("...\QxRun.<run>"); empty
// otherwise, so that nothing else is ever taken for it.
std::string NamedRunFolder(const std::string& Run) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRuns) + "\\" + Run).c_str(), 0, KEY_READ, key.Put()) !=
      ERROR_SUCCESS)
    return std::string();
  char folder[MAX_PATH + 1] = "";
  // One byte of the zeroed buffer is held back, so the text read below ends even when the stored
  // value lacks its terminator.
  DWORD type = 0, size = sizeof folder - 1;
  if (RegQueryValueExA(key.Get(), "Folder", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::string();
  const std::string path(folder);
  const size_t slash = path.find_last_of('\\');
  // Only the last path component is compared, ignoring case. For run "A", "C:\Temp\QxRun.A" is
  // accepted, but "...\Documents" is rejected, and so is a path ending in a backslash, whose last
  // component is empty.
  if (slash == std::string::npos || lstrcmpiA(path.substr(slash + 1).c_str(), (kFolderPrefix + Run).c_str()) != 0)
    return std::string();
  return path;
}

// Keeps After's order and lists every item of After that Before lacks.
std::vector<std::string> Added(const std::vector<std::string>& Before, const std::vector<std::string>& After) {
  std::vector<std::string> added;
  for (const std::string& item : After)
    if (std::find(Before.begin(), Before.end(), item) == Before.end()) added.push_back(item);
  return added;
}

}  // namespace

TRunTraces TRunTraces::Now() {
  return {AnchorNames(), RunFolders()};
}

std::vector<std::string> TRunTraces::AddedBy(const TRunTraces& Later) const {
  std::vector<std::string> lines;
  for (const std::string& run : Added(Anchors, Later.Anchors))
    lines.push_back("the installation run's anchor HKEY_LOCAL_MACHINE\\" + std::string(kRuns) + "\\" + run);
  for (const std::string& folder : Added(Folders, Later.Folders))
    lines.push_back("the installation run's folder " + folder);
  return lines;
}

void TRunTraces::RemoveAddedBy(const TRunTraces& Later) const {
  for (const std::string& folder : Added(Folders, Later.Folders)) RemoveTree(folder);
  const std::vector<std::string> runs = Added(Anchors, Later.Anchors);
  // With no new anchor, the keys above are not touched at all.
  if (runs.empty()) return;
  for (const std::string& run : runs) {
    const std::string folder = NamedRunFolder(run);
    if (!folder.empty()) RemoveTree(folder);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(kRuns) + "\\" + run);
  }
  // As the setup removes its last anchor.
  DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, kRuns);
  // This runs after Runs is deleted; URQ can only be empty once Runs is gone.
  DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, kRunsParent);
}

}  // namespace testsupport
