// The values an installed file writes beside its own registrations: its help file's
// folder and its use count under SharedDLLs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace setup {

// The key of the help files' folders and of the shared-DLL counts (HKEY_LOCAL_MACHINE).
inline constexpr char kHelpKey[] = "\\SOFTWARE\\Microsoft\\Windows\\Help";
inline constexpr char kSharedDLLsKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The value named by the help file's name in upper case gets its folder.
void RegisterHelpFile(const std::string& FileName, const std::string& Folder);
// What a count was before it was raised: the value's name and its count, none when missing.
struct TSharedCountBefore {
  std::string Name;
  std::optional<uint32_t> Count;
};
// Raises the count of Path under SharedDLLs (the value of its short name when there is
// one, else of its long name, 0 when missing) by one. False with Error set when the key
// cannot be opened or the value not written. Before, when given, learns the value's name
// and earlier count before it is written.
bool IncrementSharedDLLValue(const std::string& Path, unsigned long& Error, TSharedCountBefore* Before = nullptr);
// Whether Path has a count under SharedDLLs (by its short or its long name).
bool HasSharedDLLCount(const std::string& Path);

}  // namespace setup
