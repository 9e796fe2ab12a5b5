/*
 * Writes the registry values an installed file adds beside its own registrations: its help file's
 * folder, and its use count under SharedDLLs, looked up first by short path and then by long path.
 */
#include "HelpAndSharedDLLValues.h"

#include <windows.h>

#include "core/SysUtils.h"
#include "gui/WinHandles.h"
#include "support/Registry.h"
#include "support/WinFolders.h"

namespace setup {

void RegisterHelpFile(const std::string& FileName, const std::string& Folder) {
  // The value is named by the upper-cased file name, so names that differ only in case share one
  // value.
  WriteRegString(hkLocalMachine, kHelpKey, fw::UpperCase(FileName), Folder);
}

namespace {

// A DWORD value of the open key; false when missing or of another type.
bool ReadCount(HKEY Key, const std::string& Name, DWORD& Count) {
  DWORD type = 0;
  DWORD size = sizeof Count;
  // A value of another type or length counts as missing.
  return RegQueryValueExA(Key, Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&Count), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof Count;
}

}  // namespace

bool IncrementSharedDLLValue(const std::string& Path, unsigned long& Error, TSharedCountBefore* Before) {
  fw::TRegKeyHandle key;
  // Skipping the key's leading backslash gives a path relative to HKEY_LOCAL_MACHINE; the key is
  // created when it is missing.
  LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDLLsKey + 1, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                key.Put(), nullptr);
  if (result != ERROR_SUCCESS) {
    Error = static_cast<unsigned long>(result);
    return false;
  }
  std::string name = ShortPathName(Path);
  DWORD count = 0;
  bool counted = ReadCount(key.Get(), name, count);
  if (!counted) {
    // When neither name has a count, the new value is written under the long path.
    name = Path;
    counted = ReadCount(key.Get(), name, count);
    if (!counted) count = 0;
  }
  if (Before != nullptr) {
    Before->Name = name;
    Before->Count = counted ? std::optional<uint32_t>(count) : std::nullopt;
  }
  // Example: a missing value becomes 1, and a count of 3 becomes 4.
  ++count;
  result = RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  Error = static_cast<unsigned long>(result);
  return result == ERROR_SUCCESS;
}

bool HasSharedDLLCount(const std::string& Path) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDLLsKey + 1, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
  DWORD count = 0;
  return ReadCount(key.Get(), ShortPathName(Path), count) || ReadCount(key.Get(), Path, count);
}

}  // namespace setup
