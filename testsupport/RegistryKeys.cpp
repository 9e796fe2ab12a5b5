/*
 * Test helpers over the Win32 registry API: checking and listing keys, writing values, making
 * volatile links into HKLM, deleting trees and naming the predefined roots. Every path has one
 * leading backslash stripped before any API call. DeleteRegistryTree walks the tree itself,
 * opening each key with REG_OPTION_OPEN_LINK and deleting it through NtDeleteKey, so a link is
 * removed rather than the key it leads to. Roots map both ways through kRootKeys, to short names
 * and to uninstall-log numbers.
 */
#include "RegistryKeys.h"

#include <stdexcept>
#include <vector>

#include "gui/WinHandles.h"

namespace testsupport {

namespace {

std::string WithoutLeadingBackslash(const std::string& Path) {
  return !Path.empty() && Path.front() == '\\' ? Path.substr(1) : Path;
}

// NtDeleteKey deletes the very key a handle holds; RegDeleteKey opens the name again,
// following a link to the key it leads to.
using TNtDeleteKey = LONG(WINAPI*)(HANDLE);
// Looked up at run time; when ntdll has no such export this gives nil, and DeleteRegistryTree then
// deletes nothing and only reports whether the key is there.
TNtDeleteKey NtDeleteKeyFunction() {
  return reinterpret_cast<TNtDeleteKey>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
}

// A link key holds its target in a REG_LINK value named SymbolicLinkValue. That value is only seen
// when the link itself was opened, as DeleteSubtree does.
bool IsLink(HKEY Key) {
  DWORD type = REG_NONE;
  return RegQueryValueExA(Key, "SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
         type == REG_LINK;
}

// Deletes Parent\Name and what lies below it; a link is deleted as a link.
void DeleteSubtree(HKEY Parent, const std::string& Name, TNtDeleteKey DeleteKey) {
  fw::TRegKeyHandle key;
  // A key that cannot be opened is skipped without error.
  if (RegOpenKeyExA(Parent, Name.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, key.Put()) != ERROR_SUCCESS) return;
  // Children are deleted before their parent, so each key is empty when NtDeleteKey removes it. A
  // link's subkeys are not walked, since they would be its target's.
  if (!IsLink(key.Get()))
    for (const std::string& subkey : SubkeyNames(key.Get())) DeleteSubtree(key.Get(), subkey, DeleteKey);
  DeleteKey(key.Get());
}

struct TRootKey {
  HKEY Root;
  const char* Name;
  int Logged;
};
// Each root and each number appears once, so every lookup below has at most one match.
const TRootKey kRootKeys[] = {{HKEY_LOCAL_MACHINE, "HKLM", 4},
                              {HKEY_CURRENT_USER, "HKCU", 2},
                              {HKEY_CLASSES_ROOT, "HKCR", 0},
                              {HKEY_USERS, "HKU", 5},
                              {HKEY_CURRENT_CONFIG, "HKCC", 1}};

}  // namespace

bool KeyExists(HKEY Root, const std::string& Path) {
  fw::TRegKeyHandle key;
  return RegOpenKeyExA(Root, WithoutLeadingBackslash(Path).c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

void WriteRegistryValue(HKEY Root, const std::string& Key, const std::string& Name, DWORD Type,
                        const std::string& Data) {
  fw::TRegKeyHandle key;
  if (RegCreateKeyExA(Root, WithoutLeadingBackslash(Key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(key.Get(), Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Data.data()),
                     static_cast<DWORD>(Data.size())) != ERROR_SUCCESS)
    throw std::runtime_error("cannot write the registry value " + Key + "\\" + Name);
}

void WriteRegistryText(HKEY Root, const std::string& Key, const std::string& Name, const std::string& Value) {
  // The string's own terminating zero is copied into Data, so "abc" is stored as 4 bytes.
  WriteRegistryValue(Root, Key, Name, REG_SZ, std::string(Value.c_str(), Value.size() + 1));
}

void WriteRegistryNumber(HKEY Root, const std::string& Key, const std::string& Name, DWORD Value) {
  // The DWORD's four bytes in memory order.
  WriteRegistryValue(Root, Key, Name, REG_DWORD, std::string(reinterpret_cast<const char*>(&Value), sizeof Value));
}

void MakeRegistryLink(HKEY Root, const std::string& Key, const std::string& MachineKey) {
  fw::TRegKeyHandle link;
  // REG_LINK data must be a native registry path: "\Software\X" becomes
  // "\Registry\Machine\Software\X".
  const std::string target = "\\Registry\\Machine\\" + WithoutLeadingBackslash(MachineKey);
  // Each char becomes one wchar_t. The link data is stored without a terminating zero, its size
  // counted in bytes.
  const std::wstring wide(target.begin(), target.end());
  // Being volatile, the link is gone after a restart even when nobody deletes it.
  if (RegCreateKeyExA(Root, WithoutLeadingBackslash(Key).c_str(), 0, nullptr,
                      REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, link.Put(),
                      nullptr) != ERROR_SUCCESS ||
      RegSetValueExW(link.Get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(wide.data()),
                     static_cast<DWORD>(wide.size() * sizeof(wchar_t))) != ERROR_SUCCESS)
    throw std::runtime_error("cannot make the registry link " + Key + " to " + MachineKey);
}

bool DeleteRegistryTree(HKEY Root, const std::string& Path) {
  const std::string path = WithoutLeadingBackslash(Path);
  if (TNtDeleteKey deleteKey = NtDeleteKeyFunction()) DeleteSubtree(Root, path, deleteKey);
  fw::TRegKeyHandle key;
  // The result is whether the path, opened as a link, can no longer be opened, so a path that
  // never existed also gives true.
  return RegOpenKeyExA(Root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, key.Put()) != ERROR_SUCCESS;
}

std::vector<std::string> SubkeyNames(HKEY Key) {
  std::vector<std::string> names;
  // On return, length holds the name's characters without its terminating zero.
  char name[256];  // a key's name has 255 characters at most
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    // Ends at ERROR_NO_MORE_ITEMS, and also at any other error, keeping the names read so far.
    if (RegEnumKeyExA(Key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::string> SubkeyNames(HKEY Root, const std::string& Path) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(Root, WithoutLeadingBackslash(Path).c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return {};
  return SubkeyNames(key.Get());
}

std::vector<std::string> ValueNames(HKEY Key) {
  std::vector<std::string> names;
  std::vector<char> name(16384);  // a value's name has 16,383 characters at most
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    if (RegEnumValueA(Key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), length);
  }
  return names;
}

std::string TextValue(HKEY Key, const std::string& Name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "";
  // One extra zero byte means std::string stops at the first zero even when the stored data has no
  // terminator.
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(Key, Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return "";
  return std::string(data.data());
}

void DeleteKeyWhenEmpty(HKEY Root, const std::string& Path) {
  const std::string path = WithoutLeadingBackslash(Path);
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(Root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return;
  DWORD subkeys = 0, values = 0;
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return;
  key.Reset();
  // Deletes only when the counts read just before were both zero.
  if (subkeys == 0 && values == 0) RegDeleteKeyA(Root, path.c_str());
}

std::string RootKeyName(HKEY Root) {
  for (const TRootKey& root : kRootKeys)
    if (root.Root == Root) return root.Name;
  // Any other handle is written as its numeric value in decimal.
  return std::to_string(reinterpret_cast<uintptr_t>(Root));
}

HKEY RootKeyNamed(const std::string& Name) {
  for (const TRootKey& root : kRootKeys)
    if (Name == root.Name) return root.Root;
  return nullptr;
}

int LoggedRootNumber(HKEY Root) {
  for (const TRootKey& root : kRootKeys)
    if (root.Root == Root) return root.Logged;
  return -1;
}

// Number 3, for example, matches no root and gives nil.
HKEY RootKeyLogged(int Number) {
  for (const TRootKey& root : kRootKeys)
    if (root.Logged == Number) return root.Root;
  return nullptr;
}

}  // namespace testsupport
