/*
 * Opens registry keys read-only and lists their values. ReadString finds one named string value by
 * scanning the list that KeyValues returns.
 */
#include "RegistryView.h"

#include "gui/WinHandles.h"

namespace road {

namespace {

fw::TRegKeyHandle OpenForReading(HKEY Root, const std::string& Path) {
  HKEY key = nullptr;
  // Callers write paths with a leading backslash, but RegOpenKeyExA wants them relative to the
  // root, so the backslash is dropped. A failed open gives a handle that tests false, and
  // KeyValues then returns no values.
  std::string relative = !Path.empty() && Path[0] == '\\' ? Path.substr(1) : Path;
  if (RegOpenKeyExA(Root, relative.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
  return fw::TRegKeyHandle(key);
}

}  // namespace

std::vector<TRegValue> KeyValues(HKEY Root, const std::string& Path) {
  std::vector<TRegValue> values;
  fw::TRegKeyHandle key = OpenForReading(Root, Path);
  if (!key) return values;
  DWORD longestName = 0, longestData = 0;
  // The longest value name and the largest data size fix the buffer sizes once. The +1 leaves room
  // for the name's terminating zero, which the longest-name length does not count.
  RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                   nullptr, nullptr);
  std::string name(longestName + 1, '\0');
  std::string data(longestData + 1, '\0');
  // Enumeration ends at the first call that does not succeed, normally ERROR_NO_MORE_ITEMS after
  // the last value.
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = static_cast<DWORD>(name.size()), dataLength = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueA(key.Get(), i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                      &dataLength) != ERROR_SUCCESS)
      break;
    TRegValue value{name.substr(0, nameLength), type, data.substr(0, dataLength)};
    // Only string types lose one trailing zero. Every other type, REG_MULTI_SZ included, keeps its
    // bytes as read, so snapshots compare those bytes exactly.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && !value.Data.empty() && value.Data.back() == '\0')
      value.Data.pop_back();
    values.push_back(std::move(value));
  }
  return values;
}

std::optional<std::string> ReadString(HKEY Root, const std::string& Path, const std::string& Name) {
  // Value names are matched ignoring case, and the first match is returned. A value of that name
  // that is not a string type is skipped.
  for (const TRegValue& value : KeyValues(Root, Path))
    if (_stricmp(value.Name.c_str(), Name.c_str()) == 0 && (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ))
      return value.Data;
  return std::nullopt;
}

}  // namespace road
