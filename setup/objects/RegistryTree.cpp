/*
 * Reads, deletes, writes and restores registry keys through the UTF-16 calls, opening paths
 * through the RegistryLinks helpers so that a link is handled as the link key itself. Names are
 * carried as raw UTF-16 bytes (NameBytes and NameOfBytes) inside TRegistryTree, so they round-trip
 * exactly. TSavedRegistryKey captures a key when it is constructed, using ReadValues or
 * ReadRegistryTree. Its Restore later uses DeleteRegistryTree and then WriteRegistryTree for a
 * deep key, or rewrites the values in place for a shallow one. FSaved gates Restore: a key that
 * was not read whole is left untouched.
 */
#include "RegistryTree.h"

#include <algorithm>

#include "gui/WideText.h"
#include "support/RegistryLinks.h"

namespace setup {

namespace {

// The path below a root as the registry functions take it (no leading backslash).
std::wstring Relative(const std::wstring& Path) {
  // Only one leading backslash is removed; e.g. L"\\Software\\X" becomes L"Software\\X".
  return !Path.empty() && Path[0] == L'\\' ? Path.substr(1) : Path;
}

// Whether two names are the same to the registry (case does not count).
bool SameName(const std::string& A, const std::string& B) {
  const std::wstring a = NameOfBytes(A), b = NameOfBytes(B);
  // The lengths are passed explicitly, so embedded nulls take part in the comparison.
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Every value of the open key as stored; false when one could not be read.
bool ReadValues(HKEY Key, std::vector<TRegistryTree::TValue>& Values) {
  // The name buffer holds the registry's longest value name, so only the data buffer ever needs to
  // grow.
  std::wstring name(16384, L'\0');
  std::string data(4096, '\0');
  // A value that another program keeps making longer is tried a few times.
  constexpr int kTriesPerValue = 4;
  bool whole = true;
  // index advances only when a value is read or given up; tries counts how often the current
  // value's buffer has been regrown.
  for (DWORD index = 0, tries = 0;;) {
    DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
    const LONG result = RegEnumValueW(Key, index, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_MORE_DATA) {
      // A reported size that fits the buffer cannot be cured by growing, and four growths are the
      // limit; either way the value is skipped and the result marked incomplete instead of looping
      // forever. E.g. a 10000-byte value makes data grow from 4096 to 10000 and is read on the
      // next pass.
      if (size <= data.size() || ++tries >= kTriesPerValue) {
        whole = false;
        ++index;
        tries = 0;
        continue;
      }
      data.resize(size);
      continue;
    }
    if (result == ERROR_NO_MORE_ITEMS) break;
    // Any other error ends the read with false; the values gathered so far stay in Values.
    if (result != ERROR_SUCCESS) return false;
    // Data is cut to the size actually returned, because the buffer may be larger.
    Values.push_back({NameBytes(std::wstring(name.data(), nameLength)), type, data.substr(0, size)});
    ++index;
    tries = 0;
  }
  return whole;
}

}  // namespace

std::string NameBytes(const std::wstring& Name) {
  // With Windows' two-byte wchar_t, L"Ab" gives four bytes.
  return std::string(reinterpret_cast<const char*>(Name.data()), Name.size() * sizeof(wchar_t));
}

std::wstring NameOfBytes(const std::string& Bytes) {
  // An odd trailing byte is dropped.
  std::wstring name(Bytes.size() / sizeof(wchar_t), L'\0');
  std::copy_n(Bytes.data(), name.size() * sizeof(wchar_t), reinterpret_cast<char*>(name.data()));
  return name;
}

fw::TRegKeyHandle OpenKeyNotFollowing(HKEY Root, const std::wstring& Path, REGSAM Access) {
  // Opened, or the link itself when the last level is one.
  return std::move(OpenKeyWithoutLinks(Root, Relative(Path), Access).Key);
}

fw::TRegKeyHandle OpenKeyNotFollowing(HKEY Root, const std::string& Path, REGSAM Access) {
  return OpenKeyNotFollowing(Root, fw::WideFromAnsi(Path), Access);
}

bool ReadRegistryTree(HKEY Key, TRegistryTree& Tree, int Depth) {
  bool whole = ReadValues(Key, Tree.Values);
  const std::vector<std::wstring> children = SubkeyTextsOf(Key);
  // At depth 0 only the values are read, and the result counts as whole only when the key has no
  // subkeys.
  if (Depth <= 0) return whole && children.empty();
  for (const std::wstring& child : children) {
    fw::TRegKeyHandle handle = OpenSubkeyItself(Key, child, KEY_READ);
    // A subkey that cannot be opened or is a link is not followed, and it makes the tree
    // incomplete.
    if (!handle || IsRegistryLink(handle.Get())) {
      whole = false;
      continue;
    }
    TRegistryTree subtree;
    // A failure deeper down still lets the remaining siblings be read.
    whole &= ReadRegistryTree(handle.Get(), subtree, Depth - 1);
    Tree.Subkeys.push_back({NameBytes(child), std::move(subtree)});
  }
  return whole;
}

bool DeleteRegistryTree(HKEY Root, const std::wstring& Path) {
  const std::wstring path = Relative(Path);
  const size_t slash = path.rfind(L'\\');
  // Refuses an empty path or one ending in a backslash, so a root is never deleted.
  if (path.empty() || slash == path.size() - 1) return false;  // never a root itself
  fw::TRegKeyHandle parent;
  if (slash != std::wstring::npos) {
    TReachedKey reached = OpenKeyWithoutLinks(Root, path.substr(0, slash), KEY_READ);
    // A missing parent means there is nothing to delete, which counts as success.
    if (reached.Reach == TKeyReach::Missing) return true;
    if (reached.Reach != TKeyReach::Opened) return false;  // a link on the way: not this tree
    parent = std::move(reached.Key);
  }
  LONG error = ERROR_SUCCESS;
  // With no slash, npos + 1 wraps to 0, so the whole path is the name below Root.
  return DeleteKeyTreeWithoutLinks(parent ? parent.Get() : Root, path.substr(slash + 1), error);
}

bool DeleteRegistryTree(HKEY Root, const std::string& Path) {
  return DeleteRegistryTree(Root, fw::WideFromAnsi(Path));
}

bool WriteRegistryTree(HKEY Root, const std::wstring& Path, const TRegistryTree& Tree) {
  fw::TRegKeyHandle key;
  // The key is created or opened; values already there that are not in Tree stay, which is why
  // Restore deletes the key first.
  if (RegCreateKeyExW(Root, Relative(Path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool written = true;
  for (const auto& value : Tree.Values)
    written &= RegSetValueExW(key.Get(), NameOfBytes(value.Name).c_str(), 0, value.Type,
                              reinterpret_cast<const BYTE*>(value.Data.data()),
                              static_cast<DWORD>(value.Data.size())) == ERROR_SUCCESS;
  // Each failure is recorded, but writing goes on for the rest of the tree.
  for (const auto& [name, subkey] : Tree.Subkeys) written &= WriteRegistryTree(key.Get(), NameOfBytes(name), subkey);
  return written;
}

TValueRead ReadRegistryValue(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                             TRegistryTree::TValue& Value) {
  TReachedKey reached = OpenKeyWithoutLinks(Root, Relative(Key), KEY_QUERY_VALUE);
  if (reached.Reach == TKeyReach::Missing) return TValueRead::Missing;
  if (reached.Reach != TKeyReach::Opened) return TValueRead::Unreadable;
  Value = TRegistryTree::TValue{NameBytes(Name), REG_NONE, {}};
  // A value that grows between the two calls is asked again.
  for (int tries = 0; tries < 4; ++tries) {
    DWORD type = 0, size = 0;
    // The first call only asks for the size; the second reads into a buffer of that size.
    LONG result = RegQueryValueExW(reached.Key.Get(), Name.c_str(), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) return TValueRead::Missing;
    if (result != ERROR_SUCCESS) return TValueRead::Unreadable;
    std::string data(size, '\0');
    result =
        RegQueryValueExW(reached.Key.Get(), Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    // The value grew between the two calls; after four such growths the result is Unreadable.
    if (result == ERROR_MORE_DATA) continue;
    if (result == ERROR_FILE_NOT_FOUND) return TValueRead::Missing;
    if (result != ERROR_SUCCESS) return TValueRead::Unreadable;
    // size now holds the bytes actually stored.
    data.resize(size);
    Value.Type = type;
    Value.Data = std::move(data);
    return TValueRead::Read;
  }
  return TValueRead::Unreadable;
}

// --- TSavedRegistryKey -------------------------------------------------------------

TSavedRegistryKey::TSavedRegistryKey(HKEY Root, const std::string& Path, bool Deep, int Depth)
    : FRoot(Root), FPath(Relative(fw::WideFromAnsi(Path))), FDeep(Deep) {
  TReachedKey reached = OpenKeyWithoutLinks(FRoot, FPath, KEY_READ);
  if (reached.Reach == TKeyReach::Missing) return;
  FExisted = true;
  // A key that exists but cannot be opened, or is a link, counts as existing but not saved, so
  // Restore leaves it alone.
  if (reached.Reach != TKeyReach::Opened || IsRegistryLink(reached.Key.Get())) {
    FSaved = false;
    return;
  }
  // Values alone are put back whatever lies below; a deep key only when read whole.
  FSaved = Deep ? ReadRegistryTree(reached.Key.Get(), FTree, Depth) : ReadValues(reached.Key.Get(), FTree.Values);
}

TSavedRegistryKey TSavedRegistryKey::Missing(HKEY Root, const std::string& Path) {
  // With FExisted false, FSaved true and Deep set, Restore deletes whatever is there now and
  // writes nothing back.
  return TSavedRegistryKey(Root, Relative(fw::WideFromAnsi(Path)), true);
}

TSavedRegistryKey TSavedRegistryKey::Recorded(HKEY Root, std::wstring Path, uint8_t Flags, TRegistryTree Tree) {
  TSavedRegistryKey key(Root, Relative(Path), (Flags & kKeyDeep) != 0);
  key.FExisted = (Flags & kKeyExisted) != 0;
  key.FSaved = (Flags & kKeySavedWhole) != 0;
  key.FTree = std::move(Tree);
  return key;
}

std::string TSavedRegistryKey::PathText() const {
  return fw::AnsiFromWide(FPath);
}

uint8_t TSavedRegistryKey::Flags() const {
  // Packs the three flags so that Recorded can rebuild the same object from a record.
  return static_cast<uint8_t>((FDeep ? kKeyDeep : 0) | (FExisted ? kKeyExisted : 0) | (FSaved ? kKeySavedWhole : 0));
}

bool TSavedRegistryKey::Restore() const {
  // A key not saved whole is never touched.
  if (!FSaved) return false;
  if (FDeep) {
    // The current tree goes first, so that keys added since the save do not survive the rewrite.
    bool restored = DeleteRegistryTree(FRoot, FPath);
    if (FExisted) restored &= WriteRegistryTree(FRoot, FPath, FTree);
    return restored;
  }
  fw::TRegKeyHandle key = OpenKeyNotFollowing(FRoot, FPath, KEY_READ | KEY_WRITE | DELETE);
  // A key that is absent now is a success only when it was absent before.
  if (!key) return !FExisted;
  if (IsRegistryLink(key.Get())) return false;
  std::vector<TRegistryTree::TValue> now;
  bool restored = ReadValues(key.Get(), now);
  // Values present now but not saved are deleted; names match without regard to case.
  for (const auto& value : now)
    if (std::none_of(FTree.Values.begin(), FTree.Values.end(),
                     [&](const auto& saved) { return SameName(saved.Name, value.Name); }))
      restored &= RegDeleteValueW(key.Get(), NameOfBytes(value.Name).c_str()) == ERROR_SUCCESS;
  for (const auto& value : FTree.Values)
    restored &= RegSetValueExW(key.Get(), NameOfBytes(value.Name).c_str(), 0, value.Type,
                               reinterpret_cast<const BYTE*>(value.Data.data()),
                               static_cast<DWORD>(value.Data.size())) == ERROR_SUCCESS;
  LONG error = ERROR_SUCCESS;
  // A key that did not exist before goes only when it is empty, so subkeys made under it since
  // then stay.
  if (!FExisted && IsEmptyKey(key.Get())) restored &= DeleteOpenedKey(key.Get(), error);
  return restored;
}

}  // namespace setup
