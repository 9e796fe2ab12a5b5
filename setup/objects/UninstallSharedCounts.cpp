/*
 * Reads the value names under the SharedDLLs key once, at construction, into a map keyed by
 * upper-case name, so lookups ignore case. A name with a '~' is also keyed by its long path, so a
 * file counted under its short name is still found. CountOf matches a file by any of its names and
 * reads the count fresh from the registry. SetCount writes the new count or deletes the value.
 * Each call opens the key anew, and no handle is kept between calls.
 */
#include "UninstallSharedCounts.h"

#include <windows.h>

#include "FileRegistration.h"
#include "UninstallRoutes.h"
#include "support/RegistryLinks.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

// A count, stored as a DWORD or as decimal text.
bool ReadCount(TqnlkRegistry& Counts, const std::string& Name, long long& Count) {
  try {
    if (!Counts.ValueExists(Name)) return false;
    try {
      Count = Counts.ReadInteger(Name);
      return true;
    } catch (const ERegistryException&) {
      // Reached when the value exists but is not an integer: decimal text such as "3" gives 3, and
      // other text means no count.
      int number = 0;
      if (!fw::TryStrToInt(Counts.ReadString(Name), number)) return false;
      Count = number;
      return true;
    }
  } catch (const ERegistryException&) {
    return false;
  }
}

}  // namespace

TSharedCounts::TSharedCounts() {
  TqnlkRegistry counts;
  counts.SetRootKey(HKEY_LOCAL_MACHINE);
  // When the key cannot be opened, FNames stays empty and CountOf finds no count for any file.
  if (!counts.OpenKeyReadOnly(kSharedDLLsKey)) return;
  for (const std::string& name : ValueNamesOf(counts.CurrentKey())) {
    FNames.emplace(fw::UpperCase(name), name);
    // A short name ("PROGRA~1") counts the file of its long name.
    if (name.find('~') != std::string::npos) FNames.emplace(fw::UpperCase(LongPath(name)), name);
  }
}

TFileCount TSharedCounts::CountOf(const std::vector<std::string>& Names) const {
  for (const std::string& name : Names) {
    auto counted = FNames.find(fw::UpperCase(name));
    // The first of Names that the map knows decides the result; later names are not tried, even if
    // that value cannot be read.
    if (counted == FNames.end()) continue;
    TqnlkRegistry counts;
    counts.SetRootKey(HKEY_LOCAL_MACHINE);
    TFileCount found;
    if (counts.OpenKeyReadOnly(kSharedDLLsKey) && ReadCount(counts, counted->second, found.Count))
      found.Name = counted->second;
    return found;
  }
  return TFileCount();
}

bool TSharedCounts::SetCount(const std::string& Name, long long Count) {
  TqnlkRegistry counts;
  counts.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!counts.OpenKey(kSharedDLLsKey, false)) return false;
  // A count of 0 or below deletes the value; a value that is already gone still counts as success.
  if (Count <= 0) {
    const LONG result = RegDeleteValueA(counts.CurrentKey(), Name.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }
  try {
    counts.WriteInteger(Name, static_cast<int>(Count));
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

}  // namespace setup
