/*
 * Compares the class stores' registration keys before and after a registration that cannot be
 * watched, and notes in the journal the keys that appeared. Read walks each store without
 * following registry links, collecting its top keys and the subkeys of its registration
 * containers, then sorts them with Before. MissingFrom binary-searches the earlier listing in that
 * same order, so both listings must come from Read. RegisterWatchingClassKeys first notes the keys
 * the type library names, then reads, registers, reads again and records the difference, even when
 * the registration raised.
 */
#include "ClassKeyComparison.h"

#include <algorithm>
#include <exception>

#include "InstallRunJournal.h"
#include "TypeLibraries.h"
#include "core/SysUtils.h"
#include "support/RegistryLinks.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

// Sorts by root first, then by case-insensitive path; MissingFrom's binary_search depends on
// exactly this order.
bool Before(const TKeyName& A, const TKeyName& B) {
  return A.Root != B.Root ? A.Root < B.Root : fw::CompareText(A.Path, B.Path) < 0;
}

// Whether Key lies below Parent.
bool IsBelow(const TKeyName& Key, const TKeyName& Parent) {
  // The parent must be followed by a backslash, so "X\CLSID\{A}" is below "X\CLSID" but "X\CLSIDS"
  // is not; equal keys are never below each other.
  return Key.Root == Parent.Root && Key.Path.size() > Parent.Path.size() && Key.Path[Parent.Path.size()] == '\\' &&
         fw::SameText(std::string_view(Key.Path).substr(0, Parent.Path.size()), Parent.Path);
}

// Adds to Names, as Path\name, each subkey of the open key and, below each registration
// container among them that is no registry link, each of the container's subkeys.
void AddSubkeys(HKEY Key, int Root, const std::string& Path, std::vector<TKeyName>& Names) {
  for (const std::string& name : SubkeyNamesOf(Key)) {
    Names.push_back({Root, Path + "\\" + name});
    if (!IsRegistrationContainer(name)) continue;
    const fw::TRegKeyHandle container = OpenSubkeyItself(Key, name, KEY_READ);
    // A container that cannot be opened, or that is a registry link, adds only its own name, so no
    // other tree is listed through it.
    if (!container || IsRegistryLink(container.Get())) continue;
    for (const std::string& registration : SubkeyNamesOf(container.Get()))
      Names.push_back({Root, Path + "\\" + name + "\\" + registration});
  }
}

}  // namespace

TClassKeyNames TClassKeyNames::Read() {
  TClassKeyNames listing;
  for (const TKeyName& store : ClassStores()) {
    const TReachedKey reached = OpenKeyWithoutLinks(RootKeyFromIndex(store.Root), store.Path, KEY_READ);
    // Any reach other than Opened leaves the store and all its keys out of the listing.
    if (reached.Reach != TKeyReach::Opened) continue;
    listing.FNames.push_back(store);
    AddSubkeys(reached.Key.Get(), store.Root, store.Path, listing.FNames);
  }
  std::sort(listing.FNames.begin(), listing.FNames.end(), Before);
  return listing;
}

std::vector<TKeyName> TClassKeyNames::MissingFrom(const TClassKeyNames& Later) const {
  std::vector<TKeyName> made;
  for (const TKeyName& name : Later.FNames) {
    if (std::binary_search(FNames.begin(), FNames.end(), name, Before)) continue;
    // Later is sorted, so a parent comes before its subkeys; once a new parent is in made,
    // everything below it is dropped, and only the topmost new keys remain.
    if (std::any_of(made.begin(), made.end(), [&](const TKeyName& parent) { return IsBelow(name, parent); }))
      continue;
    made.push_back(name);
  }
  return made;
}

void RegisterWatchingClassKeys(const std::string& TypeLibraryPath, TInstallRunJournal& Journal,
                               const std::function<void()>& Register) {
  std::vector<TKeyName> named;
  for (const std::string& key : KeysNamedByTypeLibrary(TypeLibraryPath))
    for (const TKeyName& store : ClassStores()) named.push_back({store.Root, store.Path + "\\" + key});
  // The named keys are noted as they are before Register can change them.
  NoteKeysBefore(Journal, named);
  const TClassKeyNames before = TClassKeyNames::Read();
  // A failure is held so that the keys made before it are still recorded; it is raised again
  // afterwards.
  std::exception_ptr failure;
  try {
    Register();
  } catch (...) {
    failure = std::current_exception();
  }
  for (const TKeyName& made : before.MissingFrom(TClassKeyNames::Read())) Journal.NoteKeyCreated(made.Root, made.Path);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace setup
