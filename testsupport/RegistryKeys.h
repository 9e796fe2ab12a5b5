// Registry keys as tests make, test and name them. Paths are below a root key and may
// start with a backslash ("\Software\Maker").
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

// Whether Root\Path can be opened for reading.
bool KeyExists(HKEY Root, const std::string& Path);

// The names of an open key's subkeys; of Root\Path's, none when it cannot be opened.
std::vector<std::string> SubkeyNames(HKEY Key);
std::vector<std::string> SubkeyNames(HKEY Root, const std::string& Path);
// The names of an open key's values.
std::vector<std::string> ValueNames(HKEY Key);
// The text of an open key's value Name up to its first zero; empty when it is missing.
std::string TextValue(HKEY Key, const std::string& Name);

// Writes the value Name of Root\Key with the type and bytes given (a text's terminating
// zero is the caller's to include), making the key when missing; throws
// std::runtime_error when it cannot.
void WriteRegistryValue(HKEY Root, const std::string& Key, const std::string& Name, DWORD Type,
                        const std::string& Data);
// Writes the text value Name of Root\Key, with its terminating zero.
void WriteRegistryText(HKEY Root, const std::string& Key, const std::string& Name, const std::string& Value);
// Writes the REG_DWORD value Name of Root\Key.
void WriteRegistryNumber(HKEY Root, const std::string& Key, const std::string& Name, DWORD Value);

// Makes Root\Key a volatile registry link to HKEY_LOCAL_MACHINE\MachineKey (as
// "\Registry\Machine\<MachineKey>"); throws std::runtime_error when it cannot. Delete
// it with DeleteRegistryTree, which deletes a link as a link.
void MakeRegistryLink(HKEY Root, const std::string& Key, const std::string& MachineKey);

// Deletes Root\Path with all its subkeys and values, a link in it (or Path itself) as a
// link, never what it leads to; true when it is gone (or was not there).
bool DeleteRegistryTree(HKEY Root, const std::string& Path);
// Deletes Root\Path when it holds neither subkeys nor values.
void DeleteKeyWhenEmpty(HKEY Root, const std::string& Path);

// The predefined root keys, each by its short name ("HKLM", "HKCU", "HKCR", "HKU", "HKCC"),
// as the road and the reports write them, and by its number in an uninstall log's "Root"
// value (0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_CONFIG, 2 HKEY_CURRENT_USER, 4
// HKEY_LOCAL_MACHINE, 5 HKEY_USERS).
// The short name; another handle by its number.
std::string RootKeyName(HKEY Root);
// The root key of a short name; nil for any other text.
HKEY RootKeyNamed(const std::string& Name);
// The log's number of a root key; -1 for another handle.
int LoggedRootNumber(HKEY Root);
// The root key of a log's number; nil for a number no root key has.
HKEY RootKeyLogged(int Number);

}  // namespace testsupport
