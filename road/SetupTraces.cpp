/*
 * Defines which registry keys and folders the road photographs to find what a setup left behind,
 * and removes what a comparison reports as added. SetupTraces builds a TMachineSnapshot over that
 * list. The caller takes one picture before the road and one after, and CompareSnapshots turns the
 * two into text lines. RemoveAdded parses the lines that begin with "added " back into registry
 * values, keys, files and folders, deletes them in an order that lets each deletion succeed, and
 * returns the ones that stayed. MachineFolders gives the Program Files, Start-menu programs and
 * desktop folders used both here and by the installation checks.
 */
#include "SetupTraces.h"

#include <windows.h>
// After windows.h:
#include <shlobj.h>

#include <algorithm>

#include "Files.h"
#include "MachineFolders.h"
#include "RegistrySnapshot.h"
#include "RegistryView.h"

namespace road {

namespace {

// GetTempPathA returns the folder with a trailing backslash. It is dropped so this folder is
// written like the other watched folders. If the call fails, the length is 0 and the result is
// empty.
std::string TempFolder() {
  char path[MAX_PATH] = "";
  DWORD length = GetTempPathA(MAX_PATH, path);
  std::string folder(path, length);
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace

TMachineFolders MachineFolders() {
  return {testsupport::ShellFolder(CSIDL_PROGRAM_FILES), testsupport::ShellFolder(CSIDL_PROGRAMS), testsupport::ShellFolder(CSIDL_DESKTOPDIRECTORY)};
}

TMachineSnapshot SetupTraces() {
  const TMachineFolders folders = MachineFolders();
  // The first five keys are the same ones main sets aside before the road. The rest are keys any
  // setup may write into: the uninstall list, RunOnce, shared DLL counts, help, the session
  // manager and the class registrations. The empty path stands for the HKEY_CLASSES_ROOT root
  // itself.
  std::vector<TWatchedKey> keys{
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kavel"},
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kavel Software"},
      {HKEY_CURRENT_USER, "\\Software\\Borland"},
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\URQ"},
      {HKEY_LOCAL_MACHINE, "\\Software\\Quenlark"},
      {HKEY_CURRENT_USER, "\\Software\\TOBA"},
      {HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", -1, true},
      {HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0, true},
      {HKEY_CURRENT_USER, "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0, true},
      {HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, true},
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\Help", 0, true},
      {HKEY_LOCAL_MACHINE, "\\System\\CurrentControlSet\\Control\\Session Manager", 0},
      {HKEY_CLASSES_ROOT, "", 0},
      {HKEY_CLASSES_ROOT, "\\CLSID", 0},
      {HKEY_CLASSES_ROOT, "\\TypeLib", 0},
  };
  // Besides the product's own folder, the system, Windows and temporary folders are watched too,
  // because a setup can drop files in any of them.
  std::vector<TWatchedFolder> watched{
      {folders.ProgramFiles, false}, {folders.ProgramFiles + "\\Kavel", true},
      {folders.Programs, true},      {testsupport::ShellFolder(CSIDL_COMMON_PROGRAMS), true},
      {folders.Desktop, false},      {testsupport::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), false},
      {testsupport::SystemFolder(), false},       {testsupport::WindowsFolder(), false},
      {TempFolder(), false},
  };
  return TMachineSnapshot(std::move(keys), std::move(watched));
}

// Only lines that begin with "added " are acted on, so changes to the machine's own items are
// reported but never undone. An item containing " -> " is a value written as "key -> name". An
// item whose first segment names a root key is a key. An item with a trailing backslash is a
// folder, and anything else is a file.
std::vector<std::string> RemoveAdded(const std::vector<std::string>& Differences) {
  std::vector<std::string> values, keys, files, folders, failed;
  for (const std::string& line : Differences) {
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (line.rfind("added ", 0) != 0) continue;
    const std::string item = line.substr(6);
    if (item.find(" -> ") != std::string::npos)
      values.push_back(item);
    else if (testsupport::RootKeyNamed(item.substr(0, item.find('\\'))) != nullptr)
      keys.push_back(item);
    else if (!item.empty() && item.back() == '\\')
      folders.push_back(item.substr(0, item.size() - 1));
    else
      files.push_back(item);
  }
  for (const std::string& item : values) {
    const size_t arrow = item.find(" -> ");
    // The value name starts after the four characters of " -> ".
    const std::string key = item.substr(0, arrow), name = item.substr(arrow + 4);
    const size_t slash = key.find('\\');
    HKEY root = testsupport::RootKeyNamed(key.substr(0, slash));
    HKEY opened = nullptr;
    // A key with no backslash is the root key itself, opened with an empty subkey path. If the key
    // cannot be opened, the value is passed over.
    if (RegOpenKeyExA(root, slash == std::string::npos ? "" : key.c_str() + slash + 1, 0, KEY_SET_VALUE, &opened) ==
        ERROR_SUCCESS) {
      // "(default)" stands for the key's unnamed default value, which is deleted through an empty
      // name.
      RegDeleteValueA(opened, name == "(default)" ? "" : name.c_str());
      RegCloseKey(opened);
    }
  }
  // Parents before their subkeys: the first deletion takes the whole tree.
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    const size_t slash = key.find('\\');
    // A subkey whose parent was deleted earlier no longer exists, so it is skipped instead of
    // being counted as failed. The path keeps its leading backslash, the form DeleteRegistryTree
    // is given elsewhere.
    if (slash != std::string::npos && KeyExists(testsupport::RootKeyNamed(key.substr(0, slash)), key.substr(slash)) &&
        !testsupport::DeleteRegistryTree(testsupport::RootKeyNamed(key.substr(0, slash)), key.substr(slash)))
      failed.push_back("added " + key);
  }
  for (const std::string& file : files) {
    // DeleteFileA refuses read-only files, so the attributes are cleared first. A file that is
    // gone despite a failed call is not counted.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(file.c_str()) && testsupport::FileExists(file)) failed.push_back("added " + file);
  }
  // Reverse order puts "C:\a\b" before "C:\a". RemoveDirectoryA only removes empty folders, so
  // each child must go before its parent, and files are deleted before any folder.
  std::sort(folders.rbegin(), folders.rend());
  for (const std::string& folder : folders)
    if (!RemoveDirectoryA(folder.c_str()) && testsupport::FolderExists(folder)) failed.push_back("added " + folder);
  // The items that stayed come back in their "added ..." form for the caller to report.
  return failed;
}

}  // namespace road
