// The registry keys a COM registration writes, and what of them a run's journal notes
// before the registration writes them, so that an undo puts them back as they were.
#pragma once

#include <string>
#include <vector>

namespace setup {

class TInstallRunJournal;

// A registry key: Root as TRootKeys numbers it, Path without a leading backslash.
struct TKeyName {
  int Root;
  std::string Path;
};

// The two stores of the class keys, which HKEY_CLASSES_ROOT shows together: the
// machine's and the user's Software\Classes.
std::vector<TKeyName> ClassStores();

// Whether Name, a key at the top of the class keys, holds the registrations of all
// programs, one registration a subkey: CLSID, Interface, TypeLib, AppID, Component
// Categories, Record.
bool IsRegistrationContainer(const std::string& Name);

// Notes, before a registration writes Written, what of the registry it changes: the
// first level of each key that is missing (it goes whole at an undo); else, among the
// class keys, the registration's own key with everything below it (a class, an
// interface, a type library, a program identifier: a registration may delete below it
// before it writes); elsewhere the key's values.
void NoteKeysBefore(TInstallRunJournal& Journal, const std::vector<TKeyName>& Written);

}  // namespace setup
