/*
 * Puts a new file in the place of one that may be in use, and registers or takes back work for the
 * next Windows start. IsFileReplaceable decides whether the target can be overwritten now; when it
 * cannot, FreeNumberedName gives the name the new file is written under beside it. The move is
 * then registered in WININIT.INI's Rename section on Windows 9x or through MoveFileExA on the NT
 * family, with WriteReplacementBatch as the last resort. Deletions go the same two ways, and the
 * Cancel functions edit WININIT.INI or the Session Manager's PendingFileRenameOperations value to
 * remove such entries.
 */
#include "FileReplacement.h"

#include <windows.h>

#include <fstream>
#include <vector>

#include "InstallFile.h"
#include "InstallRunJournal.h"
#include "archive/ArchiveText.h"
#include "archive/FileSystem.h"
#include "gui/WideText.h"
#include "gui/WinHandles.h"
#include "support/OSVersion.h"
#include "support/PathStrings.h"
#include "support/RegistryLinks.h"
#include "support/WinFolders.h"

namespace setup {

bool IsFileReplaceable(const std::string& Path) {
  DWORD attributes = GetFileAttributesA(Path.c_str());
  // A missing file holds nothing, so the new file can be written there now.
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // A read-only file counts as not replaceable without any attempt to open it.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // Nobody else may hold the file open: exclusive write and delete access.
  fw::TFileHandle file(
      CreateFileA(Path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Share mode 0 makes the open fail while any other handle to the file is open, so a valid handle
  // means nothing else holds it.
  return file.Valid();
}

std::string FreeNumberedName(const std::string& Folder, const std::string& Name) {
  constexpr int kMaxNumber = 9999;
  // Example: Name "app.dll" tries "app.1", "app.2" and so on in Folder. The extension is replaced,
  // not added to, so "app.dll" and "app.exe" draw from the same numbers. Only the name is
  // returned, not the joined path.
  for (int n = 1; n <= kMaxNumber; ++n) {
    std::string extension = ".";
    extension += std::to_string(n);
    std::string candidate = ChangeFileExt(Name, extension);
    if (!FileExists(AddTrailingBackslash(Folder) + candidate)) return candidate;
  }
  throw IECustomInstallFile("Cannot find a free name beside %s in %s", Name, Folder);
}

namespace {

std::string WininitFile() {
  return AddTrailingBackslash(GetWindowsDir()) + "WININIT.INI";
}

bool IsWindows9x() {
  try {
    const TOSVerType os = GetOSVersion();
    // A version that cannot be read counts as the NT family.
    return os == oswin95 || os == oswin98 || os == oswinME;
  } catch (const fw::Exception&) {
    return false;
  }
}

// Adds "NUL=<short path>" to WININIT.INI's "Rename" section. The section is written whole
// again: every deletion is named "NUL", and a single value written by its name would
// replace the deletion already there.
bool AddWininitDeletion(const std::string& Path) {
  const std::string ini = WininitFile();
  std::string section(32767, '\0');
  const DWORD length =
      GetPrivateProfileSectionA("Rename", section.data(), static_cast<DWORD>(section.size()), ini.c_str());
  // When the section does not fit, GetPrivateProfileSectionA returns the buffer size minus two.
  // Nothing is written then, since rewriting a cut copy would drop the lines that did not fit.
  if (length >= section.size() - 2) return false;  // not read whole
  // The lines read keep their own NUL ends; only the list's closing NUL lies past length.
  section.resize(length);
  // The new line gets its NUL and the extra NUL that closes the list.
  section += "NUL=" + ShortPathName(Path) + '\0' + '\0';
  return WritePrivateProfileSectionA("Rename", section.c_str(), ini.c_str()) != 0;
}

}  // namespace

// The line reads short target = short new path. Writing by the key replaces an earlier line for
// the same target rather than adding a second one.
bool ScheduleRenameInWininit(const std::string& NewPath, const std::string& Target) {
  std::string ini = WininitFile();
  return WritePrivateProfileStringA("Rename", ShortPathName(Target).c_str(), ShortPathName(NewPath).c_str(),
                                    ini.c_str()) != 0;
}

bool ScheduleMoveAtRestart(const std::string& NewPath, const std::string& Target) {
  // Windows keeps the pair among its pending renames, and MOVEFILE_REPLACE_EXISTING lets the move
  // overwrite the old file at that point.
  return MoveFileExA(NewPath.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

namespace {

// The pending moves Windows makes at its next start, in its own format: pairs of the
// source ("\??\" and its path) and the target (with "!" first when it replaces, empty
// when the source is deleted), each ended by a NUL, the list by one more.
constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// Splits a REG_MULTI_SZ buffer at each NUL and keeps the empty pieces: L"a\0\0b\0\0\0" gives "a",
// "", "b", "", "". Empty targets therefore keep sources and targets paired, and the final empty
// piece marks the list's end.
std::vector<std::wstring> MultiStrings(const std::wstring& Data) {
  std::vector<std::wstring> strings;
  size_t start = 0;
  while (start < Data.size()) {
    size_t end = Data.find(L'\0', start);
    if (end == std::wstring::npos) end = Data.size();
    strings.push_back(Data.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

}  // namespace

bool CancelRestartMove(const std::string& NewPath, uint32_t& Error) {
  fw::TRegKeyHandle key;
  LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Put());
  // Without the Session Manager key nothing can be pending.
  if (result == ERROR_FILE_NOT_FOUND) return true;
  DWORD type = 0, size = 0;
  // A first query with no buffer learns the value's size in bytes.
  if (result == ERROR_SUCCESS) result = RegQueryValueExW(key.Get(), kPendingRenames, nullptr, &type, nullptr, &size);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  // One spare character covers a byte count that the division rounds down.
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  if (result == ERROR_SUCCESS)
    result = RegQueryValueExW(key.Get(), kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (result != ERROR_SUCCESS) {
    Error = static_cast<uint32_t>(result);
    return false;
  }
  data.resize(size / sizeof(wchar_t));
  const std::wstring source = L"\\??\\" + fw::WideFromAnsi(NewPath);
  const std::vector<std::wstring> strings = MultiStrings(data);
  std::wstring kept;
  bool removed = false;
  // Walks the list in pairs of source and target. Every pair whose source matches is dropped,
  // whatever its target, which covers deletions (empty target) as well as moves.
  for (size_t i = 0; i < strings.size(); i += 2) {
    if (strings[i].empty()) break;  // the list's end
    const std::wstring target = i + 1 < strings.size() ? strings[i + 1] : std::wstring();
    // Case is ignored, under the invariant locale.
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, strings[i].c_str(), -1, source.c_str(), -1) == CSTR_EQUAL) {
      removed = true;
      continue;
    }
    kept += strings[i] + L'\0' + target + L'\0';
  }
  // With no match the value is left as it was.
  if (!removed) return true;
  // With no pair left the value is deleted rather than written empty.
  if (kept.empty()) {
    result = RegDeleteValueW(key.Get(), kPendingRenames);
  } else {
    kept += L'\0';
    result = RegSetValueExW(key.Get(), kPendingRenames, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                            static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
  }
  Error = static_cast<uint32_t>(result);
  // A value that is already gone counts as cancelled.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool CancelWininitRename(const std::string& Ini, const std::string& Target, const std::string& NewFile) {
  char value[MAX_PATH * 2] = {};
  GetPrivateProfileStringA("Rename", Target.c_str(), "", value, sizeof value, Ini.c_str());
  // The line is removed only while it still names NewFile; a line since written for another new
  // file stays.
  if (!fw::SameText(value, NewFile)) return true;
  // A null value deletes the key's line.
  return WritePrivateProfileStringA("Rename", Target.c_str(), nullptr, Ini.c_str()) != 0;
}

bool ScheduleDeletionAtRestart(const std::string& Path) {
  // A null target makes MoveFileExA delete the path at the next start.
  if (!IsWindows9x()) return MoveFileExA(Path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
  const DWORD attributes = GetFileAttributesA(Path.c_str());
  // On Windows 9x, missing paths and folders are refused.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  try {
    return AddWininitDeletion(Path);
  } catch (const fw::Exception&) {
    return false;  // no Windows folder to hold the file
  }
}

bool CancelDeletionAtRestart(const std::string& Path) {
  // The WININIT.INI line is left in place, and Windows 9x reports success here.
  if (IsWindows9x()) return true;
  uint32_t error = ERROR_SUCCESS;
  // A deletion is stored as a pending pair with Path as its source, so CancelRestartMove removes
  // it. Its error code is not passed on.
  return CancelRestartMove(Path, error);
}

std::string WriteReplacementBatch(const std::string& NewPath, const std::string& Target) {
  // The batch file takes the temporary file's name with its extension changed to ".bat".
  const std::string batch = ChangeFileExt(GetTempFile(false), ".bat");
  const std::string target = ShortPathName(Target);
  // The batch file is the run's: an undo removes it.
  TFileOfRun made(batch, false);
  {
    std::ofstream out(made.WritePath(), std::ios::binary | std::ios::trunc);
    out << "erase \"" << target << "\"\r\n"
        << "move \"" << ShortPathName(NewPath) << "\" \"" << target << "\"\r\n";
    out.close();
    // The stream is checked after close, so a failed final write is caught too.
    if (!out) throw IECustomInstallFile("Cannot write the batch file %s", batch);
  }
  if (!made.Place()) throw IECustomInstallFile("Cannot write the batch file %s", batch);
  return batch;
}

}  // namespace setup
