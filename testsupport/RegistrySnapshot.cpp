// Saving a registry tree recursively and putting it back by difference, so that keys
// nobody touched are left alone.
#include "RegistrySnapshot.h"

#include <algorithm>
#include <stdexcept>

#include "RegistryKeys.h"
#include "gui/WinHandles.h"

namespace testsupport {

namespace {

using TKey = TSavedRegistryTree::TKey;
using TValue = TSavedRegistryTree::TValue;

// Strips at most one leading backslash: "\\A" becomes "\A".
std::string WithoutLeadingBackslash(const std::string& Path) {
  return !Path.empty() && Path.front() == '\\' ? Path.substr(1) : Path;
}

std::vector<TValue> ReadValues(HKEY Key) {
  std::vector<TValue> values;
  DWORD longestName = 0, longestData = 0;
  // The longest name and data sizes let one pair of buffers fit every value. The extra room covers
  // the terminating zero, which the reported name length leaves out.
  if (RegQueryInfoKeyA(Key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return values;
  std::vector<char> name(longestName + 2);
  std::vector<BYTE> data(longestData + 2);
  for (DWORD index = 0;; ++index) {
    // Both lengths are in-out, so they are reset for each value. After the call they hold this
    // value's lengths.
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataLength = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    // Ends at ERROR_NO_MORE_ITEMS and also at any other error, keeping the values read so far.
    if (RegEnumValueA(Key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength) != ERROR_SUCCESS)
      break;
    values.push_back(
        {std::string(name.data(), nameLength), type, std::vector<BYTE>(data.begin(), data.begin() + dataLength)});
  }
  return values;
}

// Depth-first copy of names, values and subkeys. Only subkeys that open for reading are saved.
TKey ReadTree(HKEY Key, const std::string& Name) {
  TKey saved{Name, ReadValues(Key), {}};
  for (const std::string& subkeyName : SubkeyNames(Key)) {
    fw::TRegKeyHandle subkey;
    if (RegOpenKeyExA(Key, subkeyName.c_str(), 0, KEY_READ, subkey.Put()) == ERROR_SUCCESS)
      saved.Subkeys.push_back(ReadTree(subkey.Get(), subkeyName));
  }
  return saved;
}

bool SameText(const std::string& A, const std::string& B) {
  // Registry names ignore case, and the comparison uses the invariant locale so it does not depend
  // on the user's language: "Run" and "RUN" are the same.
  return A.size() == B.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                                                B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}

// Makes the open key hold exactly what Saved holds.
void RestoreTree(HKEY Key, const TKey& Saved) {
  // First, values the test added are deleted.
  for (const TValue& now : ReadValues(Key)) {
    auto kept = std::find_if(Saved.Values.begin(), Saved.Values.end(),
                             [&](const TValue& v) { return SameText(v.Name, now.Name); });
    if (kept == Saved.Values.end()) RegDeleteValueA(Key, now.Name.c_str());
  }
  // Then every saved value is written back with its type and bytes, whether it changed or not.
  for (const TValue& value : Saved.Values)
    RegSetValueExA(Key, value.Name.c_str(), 0, value.Type, value.Data.data(), static_cast<DWORD>(value.Data.size()));
  // Subkeys the test added are deleted as whole trees, a link as a link.
  for (const std::string& now : SubkeyNames(Key))
    if (std::none_of(Saved.Subkeys.begin(), Saved.Subkeys.end(), [&](const TKey& k) { return SameText(k.Name, now); }))
      DeleteRegistryTree(Key, now);
  // RegCreateKeyExA reopens a saved subkey, or makes it again when the test deleted it, before
  // recursing into it.
  for (const TKey& subkey : Saved.Subkeys) {
    fw::TRegKeyHandle opened;
    if (RegCreateKeyExA(Key, subkey.Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, opened.Put(), nullptr) ==
        ERROR_SUCCESS)
      RestoreTree(opened.Get(), subkey);
  }
}

}  // namespace

TSavedRegistryTree::TSavedRegistryTree(HKEY Root, const std::string& Path)
    : FRoot(Root), FPath(WithoutLeadingBackslash(Path)) {
  fw::TRegKeyHandle key;
  FExisted = RegOpenKeyExA(FRoot, FPath.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
  if (FExisted) {
    // The top is saved with FPath as its name, which RestoreTree does not compare.
    FSaved = ReadTree(key.Get(), FPath);
    return;
  }
  // The parents that are missing too: making the key makes them, so they go again.
  for (std::string parent = FPath; parent.find('\\') != std::string::npos;) {
    parent.erase(parent.find_last_of('\\'));
    fw::TRegKeyHandle existing;
    if (RegOpenKeyExA(FRoot, parent.c_str(), 0, KEY_READ, existing.Put()) == ERROR_SUCCESS) break;
    FMissingParents.push_back(parent);
  }
}

TSavedRegistryTree::~TSavedRegistryTree() {
  // Restoring again after an explicit Restore gives the same state.
  Restore();
}

void TSavedRegistryTree::Restore() const {
  if (!FExisted) {
    // The key the test created goes with everything below it.
    DeleteRegistryTree(FRoot, FPath);
    // The deepest first; one that now holds something else stays.
    for (const std::string& parent : FMissingParents) RegDeleteKeyA(FRoot, parent.c_str());
    return;
  }
  fw::TRegKeyHandle key;
  // RegCreateKeyExA makes the key again when the test deleted it.
  if (RegCreateKeyExA(FRoot, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) ==
      ERROR_SUCCESS)
    RestoreTree(key.Get(), FSaved);
}

TSavedRegistryValues::TSavedRegistryValues(HKEY Root, const std::string& Path, const std::vector<std::string>& Names)
    : FRoot(Root), FPath(WithoutLeadingBackslash(Path)) {
  fw::TRegKeyHandle key;
  // When the key cannot be opened, every named value counts as not there.
  bool opened = RegOpenKeyExA(FRoot, FPath.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
  for (const std::string& name : Names) {
    TSaved saved{name};
    DWORD size = 0;
    // The first query asks only for the type and size.
    saved.Existed =
        opened && RegQueryValueExA(key.Get(), name.c_str(), nullptr, &saved.Type, nullptr, &size) == ERROR_SUCCESS;
    if (saved.Existed) {
      saved.Data.resize(size);
      RegQueryValueExA(key.Get(), name.c_str(), nullptr, &saved.Type, saved.Data.data(), &size);
      // Keeps the byte count the second read returned.
      saved.Data.resize(size);
    }
    FValues.push_back(saved);
  }
}

TSavedRegistryValues::~TSavedRegistryValues() {
  fw::TRegKeyHandle key;
  // When the key is gone, nothing is restored and the key is not made again.
  if (RegOpenKeyExA(FRoot, FPath.c_str(), 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS) return;
  for (const TSaved& value : FValues) {
    if (value.Existed)
      RegSetValueExA(key.Get(), value.Name.c_str(), 0, value.Type, value.Data.data(),
                     static_cast<DWORD>(value.Data.size()));
    else
      RegDeleteValueA(key.Get(), value.Name.c_str());
  }
}

}  // namespace testsupport
