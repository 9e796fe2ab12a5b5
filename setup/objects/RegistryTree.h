// Registry keys read whole and put back as they were, never through a registry link: a
// link met on the way is taken as the link key itself, not as the key it leads to.
// Names and data are read and written through the system's UTF-16 calls, so that what is
// put back is byte for byte what was read, whatever its characters.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "RunRecordFormat.h"
#include "gui/WinHandles.h"

namespace setup {

// A key's values and subkeys, as read (names as UTF-16LE bytes).
using TRegistryTree = TRecordedTree;

// UTF-16LE bytes of a name, and the name of such bytes.
std::string NameBytes(const std::wstring& Name);
std::wstring NameOfBytes(const std::string& Bytes);

// Opens Path below Root one level at a time without following a registry link on the
// way (RegistryLinks.h); a link at its end is opened as itself. A nil handle when missing,
// when a level before the last is a link, or when it cannot be opened.
fw::TRegKeyHandle OpenKeyNotFollowing(HKEY Root, const std::string& Path, REGSAM Access);
fw::TRegKeyHandle OpenKeyNotFollowing(HKEY Root, const std::wstring& Path, REGSAM Access);
// Reads the open key's values and, Depth levels deep, its subkeys (0: its values alone).
// A subkey that is a link, cannot be opened or lies deeper than Depth is not read: the
// result is then false, the tree not being the whole key. So is a value that cannot be read.
bool ReadRegistryTree(HKEY Key, TRegistryTree& Tree, int Depth);
// Deletes Path below Root with everything below it; a link below it goes as itself.
// False when something stays.
bool DeleteRegistryTree(HKEY Root, const std::string& Path);
bool DeleteRegistryTree(HKEY Root, const std::wstring& Path);
// Creates Path below Root and writes Tree into it; false when a part could not be
// written.
bool WriteRegistryTree(HKEY Root, const std::wstring& Path, const TRegistryTree& Tree);

// One value as the system stores it.
enum class TValueRead { Missing, Read, Unreadable };
// Reads the value Name of the key Key below Root (levels opened as RegistryLinks opens
// them): Missing when the key or the value is not there, Unreadable when it is there but
// cannot be read (or a link stands on the way).
TValueRead ReadRegistryValue(HKEY Root, const std::wstring& Key, const std::wstring& Name,
                             TRegistryTree::TValue& Value);

// A key as it was before a change, to be put back exactly: whether it existed, its
// values and (when deep) everything below it.
class TSavedRegistryKey {
 public:
  // Deep: the whole key with its subkeys (Depth levels at most); otherwise its values.
  TSavedRegistryKey(HKEY Root, const std::string& Path, bool Deep, int Depth = 16);
  // A key that was missing before a change (whatever is there now): it goes whole.
  static TSavedRegistryKey Missing(HKEY Root, const std::string& Path);
  // A key as a record saved it (Flags: kKeyDeep, kKeyExisted, kKeySavedWhole).
  static TSavedRegistryKey Recorded(HKEY Root, std::wstring Path, uint8_t Flags, TRegistryTree Tree);

  HKEY Root() const { return FRoot; }
  const std::wstring& Path() const { return FPath; }
  // The path in the system's ANSI text, for messages.
  std::string PathText() const;
  bool Existed() const { return FExisted; }
  // False when the key could not be read whole before the change (it cannot be opened, is
  // or lies behind a link, or holds what a deep save does not read): Restore then leaves it
  // as it is and reports failure, rather than delete what it could not save.
  bool Saved() const { return FSaved; }
  bool Deep() const { return FDeep; }
  uint8_t Flags() const;
  const TRegistryTree& Tree() const { return FTree; }
  // Deep: the key as it is now goes with everything below it and the saved key is
  // written back (nothing when it was missing). Otherwise its values become the saved
  // ones again, and a key that was missing goes once empty. False when that fails.
  bool Restore() const;

 private:
  TSavedRegistryKey(HKEY Root, std::wstring Path, bool Deep) : FRoot(Root), FPath(std::move(Path)), FDeep(Deep) {}

  HKEY FRoot;
  std::wstring FPath;
  bool FDeep;
  bool FExisted = false;
  bool FSaved = true;
  TRegistryTree FTree;
};

}  // namespace setup
