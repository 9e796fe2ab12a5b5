/*
 * Reads what is left for the next restart and undoes it: the Session Manager's
 * PendingFileRenameOperations, the [Rename] section of WININIT.INI in the Windows folder, and
 * RunOnce values under HKCU and HKLM. TRestartTraces::Now captures all three lists. AddedBy
 * compares that capture with a later one and describes the entries only the later one has.
 * RemoveAddedBy cancels those same entries and leaves entries that were there before.
 */
#include "RestartTraces.h"

#include <algorithm>

#include "RegistryKeys.h"
#include "gui/WinHandles.h"

namespace testsupport {

namespace {

constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kNtPrefix[] = "\\??\\";
constexpr char kRenameSection[] = "Rename";

// The strings of a REG_MULTI_SZ block; an empty string inside the block (the target of a
// delete) is kept, the list's closing one is not.
std::vector<std::string> MultiStrings(const std::vector<char>& Data) {
  std::vector<std::string> strings;
  std::string current;
  for (char c : Data) {
    if (c != '\0') {
      current += c;
      continue;
    }
    strings.push_back(current);
    current.clear();
  }
  // Characters after the last zero still make a string.
  if (!current.empty()) strings.push_back(current);
  // Pairs: an odd count ends in the list's closing empty string.
  while (strings.size() % 2 != 0 && strings.back().empty()) strings.pop_back();
  return strings;
}

std::string WithoutNtPrefix(const std::string& Path) {
  // kNtPrefix is 4 characters long.
  return Path.compare(0, 4, kNtPrefix) == 0 ? Path.substr(4) : Path;
}

std::string WininitFile() {
  char folder[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  // A length of 0 (failure) or of MAX_PATH or more leaves the folder empty.
  return std::string(folder, length < MAX_PATH ? length : 0) + "\\WININIT.INI";
}

std::string RootText(HKEY Root) {
  // Only HKCU and HKLM are read, so any other root is written as HKLM.
  return Root == HKEY_CURRENT_USER ? "HKCU" : "HKLM";
}

template <class T>
std::vector<T> Added(const std::vector<T>& Before, const std::vector<T>& After) {
  std::vector<T> added;
  for (const T& item : After)
    if (std::find(Before.begin(), Before.end(), item) == Before.end()) added.push_back(item);
  return added;
}

}  // namespace

std::vector<TPendingRename> PendingRenames() {
  std::vector<TPendingRename> renames;
  fw::TRegKeyHandle key;
  // A missing key or value gives an empty list.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return renames;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.Get(), kPendingValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return renames;
  std::vector<char> data(size);
  if (RegQueryValueExA(key.Get(), kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return renames;
  // Keeps the byte count the second read returned.
  data.resize(size);
  std::vector<std::string> strings = MultiStrings(data);
  // Source and target come in pairs; a lone last string is ignored.
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    TPendingRename rename;
    rename.Source = WithoutNtPrefix(strings[i]);
    std::string target = strings[i + 1];
    // A leading "!" on the target marks a rename that may replace an existing file. An empty
    // target is a deletion.
    rename.ReplaceExisting = !target.empty() && target[0] == '!';
    rename.Target = WithoutNtPrefix(rename.ReplaceExisting ? target.substr(1) : target);
    renames.push_back(rename);
  }
  return renames;
}

int CancelPendingRenames(const std::function<bool(const TPendingRename&)>& Which) {
  std::vector<TPendingRename> kept;
  int removed = 0;
  for (const TPendingRename& rename : PendingRenames()) {
    if (Which(rename)) {
      // The source file itself is deleted as well.
      DeleteFileA(rename.Source.c_str());
      ++removed;
    } else {
      kept.push_back(rename);
    }
  }
  // When nothing matched, the registry is not touched.
  if (removed == 0) return 0;
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS) return 0;
  // When every entry is cancelled, the value is deleted rather than left empty.
  if (kept.empty()) {
    RegDeleteValueA(key.Get(), kPendingValue);
    return removed;
  }
  std::string data;
  for (const TPendingRename& rename : kept) {
    data.append(kNtPrefix).append(rename.Source).push_back('\0');
    if (!rename.Target.empty()) data.append(rename.ReplaceExisting ? "!" : "").append(kNtPrefix).append(rename.Target);
    data.push_back('\0');
  }
  // The extra zero closes the multi-string.
  data.push_back('\0');
  RegSetValueExA(key.Get(), kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  return removed;
}

std::vector<TWininitRename> WininitRenames() {
  std::vector<TWininitRename> renames;
  const std::string file = WininitFile();
  if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return renames;
  // GetPrivateProfileSectionA fills the buffer with zero-separated "key=value" lines and returns
  // the characters copied.
  std::vector<char> section(65536);
  const DWORD length =
      GetPrivateProfileSectionA(kRenameSection, section.data(), static_cast<DWORD>(section.size()), file.c_str());
  for (const char* line = section.data(); line < section.data() + length && *line != '\0';
       line += std::string(line).size() + 1) {
    const std::string text = line;
    const size_t equals = text.find('=');
    // The text before "=" is the first field and the rest the second. A line without "=" gets an
    // empty second field.
    renames.push_back({text.substr(0, equals), equals == std::string::npos ? std::string() : text.substr(equals + 1)});
  }
  return renames;
}

void CancelWininitRename(const TWininitRename& Rename) {
  // Writing nil deletes the entry whose key is Rename.Target.
  WritePrivateProfileStringA(kRenameSection, Rename.Target.c_str(), nullptr, WininitFile().c_str());
}

std::vector<TRunOnceValue> RunOnceValues() {
  std::vector<TRunOnceValue> values;
  // HKCU is read first, then HKLM.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    fw::TRegKeyHandle key;
    if (RegOpenKeyExA(root, kRunOnceKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) continue;
    for (const std::string& name : ValueNames(key.Get())) values.push_back({root, name, TextValue(key.Get(), name)});
  }
  return values;
}

bool DeleteRunOnceValue(const TRunOnceValue& Value) {
  fw::TRegKeyHandle key;
  // KEY_QUERY_VALUE is needed for the check after the delete. A key that cannot be opened counts
  // as having nothing to delete.
  if (RegOpenKeyExA(Value.Root, kRunOnceKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS)
    return true;
  RegDeleteValueA(key.Get(), Value.Name.c_str());
  // True when the value is gone, whether deleted now or already missing.
  return RegQueryValueExA(key.Get(), Value.Name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
}

TRestartTraces TRestartTraces::Now() {
  // The qualification is needed because, inside the class, the member WininitRenames hides the
  // free function of the same name.
  return {PendingRenames(), testsupport::WininitRenames(), RunOnceValues()};
}

std::vector<std::string> TRestartTraces::AddedBy(const TRestartTraces& Later) const {
  std::vector<std::string> lines;
  for (const TPendingRename& rename : Added(Renames, Later.Renames))
    lines.push_back("a pending rename of " + rename.Source +
                    (rename.Target.empty() ? " (a deletion)" : " to " + rename.Target));
  for (const TWininitRename& rename : Added(WininitRenames, Later.WininitRenames))
    lines.push_back("WININIT.INI's rename of " + rename.Source + " to " + rename.Target);
  for (const TRunOnceValue& value : Added(RunOnce, Later.RunOnce))
    lines.push_back("the RunOnce value " + value.Name + " of " + RootText(value.Root) + ": " + value.Command);
  return lines;
}

void TRestartTraces::RemoveAddedBy(const TRestartTraces& Later) const {
  const std::vector<TPendingRename> renames = Added(Renames, Later.Renames);
  // The Session Manager value is rewritten without the renames added later, keeping those that
  // were there before.
  CancelPendingRenames(
      [&](const TPendingRename& Rename) { return std::find(renames.begin(), renames.end(), Rename) != renames.end(); });
  for (const TWininitRename& rename : Added(WininitRenames, Later.WininitRenames)) CancelWininitRename(rename);
  for (const TRunOnceValue& value : Added(RunOnce, Later.RunOnce)) DeleteRunOnceValue(value);
}

}  // namespace testsupport
