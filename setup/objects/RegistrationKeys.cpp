#include "RegistrationKeys.h"

#include "InstallRunJournal.h"
#include "core/SysUtils.h"
#include "support/PathStrings.h"
#include "support/Registry.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

constexpr char kClassesPath[] = "Software\\Classes";

int LevelCount(const std::string& Path) {
  return CountDelimitedItems(Path, '\\');
}

std::string Level(const std::string& Path, int Number) {
  return GetDelimitedItem(Path, Number, '\\');
}

// Appends Level below Path.
void AppendLevel(std::string& Path, const std::string& Level) {
  if (!Path.empty()) Path += '\\';
  Path += Level;
}

// The first Count levels of Path.
std::string LeadingLevels(const std::string& Path, int Count) {
  std::string levels;
  for (int number = 1; number <= Count; ++number) AppendLevel(levels, Level(Path, number));
  return levels;
}

// How many levels of Key lie before the class keys' own names: none below
// HKEY_CLASSES_ROOT, two ("Software\Classes") in a class store; -1 outside the class keys.
int ClassesPrefix(const TKeyName& Key) {
  if (Key.Root == static_cast<int>(hkClassesRoot)) return 0;
  if (fw::SameText(Level(Key.Path, 1), "Software") && fw::SameText(Level(Key.Path, 2), "Classes")) return 2;
  return -1;
}

// The registration's own key that Key lies in, among the class keys: the key at their
// top, or below a container the container's subkey. Empty outside the class keys and
// for a class store or a container itself.
std::string OwnRegistrationKey(const TKeyName& Key) {
  const int prefix = ClassesPrefix(Key);
  if (prefix < 0) return std::string();
  int own = prefix + 1;
  const int levels = LevelCount(Key.Path);
  if (levels < own) return std::string();
  if (IsRegistrationContainer(Level(Key.Path, own))) ++own;
  return levels < own ? std::string() : LeadingLevels(Key.Path, own);
}

void NoteKeyBefore(TInstallRunJournal& Journal, const TKeyName& Key) {
  const int levels = LevelCount(Key.Path);
  std::string path;
  for (int number = 1; number <= levels; ++number) {
    AppendLevel(path, Level(Key.Path, number));
    if (RegistryKeyMissing(Key.Root, path)) {
      Journal.NoteKeyBefore(Key.Root, path, true);
      return;
    }
  }
  if (const std::string own = OwnRegistrationKey(Key); !own.empty())
    Journal.NoteKeyBefore(Key.Root, own, true);
  else
    Journal.NoteKeyBefore(Key.Root, Key.Path, false);
}

}  // namespace

std::vector<TKeyName> ClassStores() {
  return {{static_cast<int>(hkLocalMachine), kClassesPath}, {static_cast<int>(hkCurrentUser), kClassesPath}};
}

bool IsRegistrationContainer(const std::string& Name) {
  for (const char* container : {"CLSID", "Interface", "TypeLib", "AppID", "Component Categories", "Record"})
    if (fw::SameText(Name, container)) return true;
  return false;
}

void NoteKeysBefore(TInstallRunJournal& Journal, const std::vector<TKeyName>& Written) {
  for (const TKeyName& key : Written) NoteKeyBefore(Journal, key);
}

}  // namespace setup
