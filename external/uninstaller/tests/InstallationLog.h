// A product's uninstall log written as its installation writes it, for tests of the
// uninstaller: folders made with each missing level recorded, files written and logged
// with what was written, shared files with their counted use, registry keys with the
// levels and values made.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "Files.h"
#include "RegistryKeys.h"
#include "archive/FileSystem.h"
#include "objects/UninstallFileLog.h"
#include "objects/UninstallLogReader.h"
#include "objects/UninstallRules.h"

namespace uninstall_tests {

class TInstallationLog {
 public:
  explicit TInstallationLog(const std::string& Product)
      : FKey("\\" + std::string(setup::kUninstallRoot) + "\\" + Product), FLog(FKey) {}

  const std::string& Key() const { return FKey; }
  // Makes Folder and its missing parents as an installation does.
  void MakeFolder(const std::string& Folder) {
    FLog.NoteFolderToMake(Folder);
    setup::ForceDirectories(Folder);
  }
  // Writes the file (in a folder made as above) and logs what was written.
  void WriteFile(const std::string& Path, const std::string& Content, bool Shared = false) {
    MakeFolder(Path.substr(0, Path.find_last_of('\\')));
    testsupport::WriteFile(Path, Content);
    LogFile(Path, Shared);
  }
  // Logs a file that is there as the installation's own, with its content now.
  void LogFile(const std::string& Path, bool Shared = false) {
    setup::TLoggedWrite written = setup::LoggedWriteAt(Path);
    written.Shared = Shared;
    FLog.LogFile(Path, written);
  }
  void LogActiveX(const std::string& Path, setup::TActiveXKind Kind) { FLog.LogActiveX(Path, Kind, setup::LoggedWriteAt(Path)); }
  // Writes the texts into the current user's key Key (made with each missing level) and
  // logs them as the installation's registry object does: the key's record with the levels
  // it made and a copy of each value it made.
  void WriteUserKey(const std::string& Key, const std::vector<std::pair<std::string, std::string>>& Values) {
    DWORD made = 0;
    for (std::string level = Key; !level.empty() && !testsupport::KeyExists(HKEY_CURRENT_USER, level);
         level = setup::ParentKey(level))
      ++made;
    const std::string record =
        FKey + "\\RegistryKeys\\RegistryKey" +
        std::to_string(setup::NextLogEntryNumber(setup::ReadUninstallLog(FKey).LastEntries, setup::kRegistryKeysLogKey));
    testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, record, "Key", "\\" + Key);
    testsupport::WriteRegistryNumber(HKEY_LOCAL_MACHINE, record, "Root",
                                     static_cast<DWORD>(testsupport::LoggedRootNumber(HKEY_CURRENT_USER)));
    testsupport::WriteRegistryNumber(HKEY_LOCAL_MACHINE, record, "MadeLevels", made);
    for (const auto& [name, value] : Values) {
      testsupport::WriteRegistryText(HKEY_CURRENT_USER, Key, name, value);
      testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, record + "\\Entries", name, value);
      testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, record + "\\MadeValues", name, value);
    }
  }

 private:
  std::string FKey;
  setup::TUninstallFileLog FLog;
};

}  // namespace uninstall_tests
