/*
 * Keeps the installation's side of a product's uninstall log in the registry under
 * HKEY_LOCAL_MACHINE. A TUninstallFileLog reads the existing lists and records once, in its
 * constructor, into upper-case sets and maps. Each entry it writes afterwards updates both the
 * registry and those copies, so lookups make no registry reads. Logging a file appends it to a
 * list, then writes its record, then logs the folders that NoteFolderToMake noted as made by the
 * run on its path. The free functions use the engine's run log when it is installing under the
 * same key; otherwise they read a fresh log for the single call.
 */
#include "UninstallFileLog.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "InstallEngine.h"
#include "InstallFile.h"
#include "UninstallLogReader.h"
#include "UninstallRules.h"
#include "archive/FileSystem.h"
#include "support/FileHandles.h"
#include "support/PathStrings.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

// The entry is the path, a semicolon and the kind's one-character code; IsLogged passes an
// upper-cased path so the result matches the upper-cased FActiveX set.
std::string ActiveXEntry(const std::string& Path, TActiveXKind Kind) {
  return Path + ";" + std::string(1, ActiveXKindChar(Kind));
}

// The run's log when the engine keeps one for UninstallKey while it installs.
TUninstallFileLog* RunLogFor(const std::string& UninstallKey) {
  TInstallEngine* engine = GlobalInstall();
  if (engine == nullptr || !engine->EngineInstalling()) return nullptr;
  TUninstallFileLog* log = engine->RunFileLog();
  // The key is compared without regard to case; a run log kept for another product is not used, so
  // the caller falls back to a log read from the registry.
  return log != nullptr && fw::SameText(log->UninstallKey(), UninstallKey) ? log : nullptr;
}

// The run's log while the engine installs, whatever its key.
TUninstallFileLog* CurrentRunLog() {
  TInstallEngine* engine = GlobalInstall();
  return engine != nullptr && engine->EngineInstalling() ? engine->RunFileLog() : nullptr;
}

bool IsFolder(const std::string& Path) {
  const DWORD attributes = GetFileAttributesA(Path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TLoggedWrite LoggedWriteAt(const std::string& Path) {
  TLoggedWrite written;
  TFileIdentity content;
  // An unreadable file leaves Content empty, which LogRecord treats as nothing written, so the
  // contents recorded earlier stay.
  if (ReadFileIdentity(Path, content)) written.Content = content;
  return written;
}

TUninstallFileLog::TUninstallFileLog(std::string UninstallKey) : FUninstallKey(std::move(UninstallKey)) {
  TUninstallLog log = ReadUninstallLog(FUninstallKey);
  // Entries are stored upper case so every lookup ignores case, as Windows paths do.
  for (const std::string& file : log.Files) FFiles.insert(fw::UpperCase(file));
  for (const TLoggedActiveX& entry : log.ActiveX) FActiveX.insert(fw::UpperCase(entry.Entry));
  FRecords = std::move(log.FileRecords);
  FLastEntries = std::move(log.LastEntries);
}

bool TUninstallFileLog::IsLogged(const std::string& Path) const {
  const std::string path = fw::UpperCase(Path);
  if (FFiles.count(path) != 0) return true;
  for (TActiveXKind kind : {TActiveXKind::Library, TActiveXKind::Server, TActiveXKind::TypeLibrary})
    if (FActiveX.count(ActiveXEntry(path, kind)) != 0) return true;
  return false;
}

bool TUninstallFileLog::IsCountedShared(const std::string& Path) const {
  auto record = FRecords.find(fw::UpperCase(Path));
  // A record, where there is one, decides; a path without a record counts as shared exactly when
  // it is logged.
  return record != FRecords.end() ? record->second.Shared : IsLogged(Path);
}

HKEY TUninstallFileLog::LogKey(const std::string& Subkey) {
  const std::string upper = fw::UpperCase(Subkey);
  // Keys are cached by upper-case subkey, so each subkey is created or opened once per log object,
  // and the handles close with it.
  if (auto open = FOpenKeys.find(upper); open != FOpenKeys.end()) return open->second.Get();
  fw::TRegKeyHandle key;
  const std::string path = FUninstallKey + "\\" + Subkey;
  // A leading backslash, as an empty product key gives, is skipped so the path stays relative to
  // HKEY_LOCAL_MACHINE.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str() + (path[0] == '\\' ? 1 : 0), 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
    return nullptr;
  return FOpenKeys.emplace(upper, std::move(key)).first->second.Get();
}

bool TUninstallFileLog::WriteText(const std::string& Subkey, const std::string& Name, const std::string& Text) {
  HKEY key = LogKey(Subkey);
  // The size includes the terminating null, as REG_SZ values carry it.
  return key != nullptr && RegSetValueExA(key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                                          static_cast<DWORD>(Text.size() + 1)) == ERROR_SUCCESS;
}

bool TUninstallFileLog::TryLog(const std::string& List, const std::string& Value) {
  // The lists are read once; the run's own entries follow them in memory.
  const int32_t number = NextLogEntryNumber(FLastEntries, List);
  if (number == 0) return false;  // full: the next list takes the entry
  // The entry is written before the count, so a failed entry never gets counted; FLastEntries
  // moves on only when both writes succeed.
  if (!WriteText(List, "File" + std::to_string(number), Value) ||
      !WriteText(List, kLogCountValue, std::to_string(number)))
    return false;
  FLastEntries[fw::UpperCase(List)] = number;
  return true;
}

void TUninstallFileLog::LogRecord(const std::string& Path, const TLoggedWrite& Written) {
  const std::string path = fw::UpperCase(Path);
  auto known = FRecords.find(path);
  // The record is edited as a copy so that the check below can compare it with the stored one and
  // skip an unchanged write.
  TFileRecord record = known != FRecords.end() ? known->second : TFileRecord();
  if (Written.Content) {
    // What the run wrote replaces what was recorded, unless it waits for the restart.
    if (!Written.WaitsForRestart) record.Contents.clear();
    // With Contents [A, B], a pending restart and B written again, B is removed and appended,
    // giving [A, B]; without a restart the list is first cleared, giving [B]. The oldest entry is
    // dropped beyond kMaxRecordedContents.
    record.Contents.erase(std::remove(record.Contents.begin(), record.Contents.end(), *Written.Content),
                          record.Contents.end());
    record.Contents.push_back(*Written.Content);
    if (record.Contents.size() > kMaxRecordedContents) record.Contents.erase(record.Contents.begin());
  }
  record.Shared = record.Shared || Written.Shared;
  if (known != FRecords.end() && known->second == record) return;
  // An unshared file with no known contents has nothing to record, so no value is written for it.
  if (record.Contents.empty() && !record.Shared) return;
  if (!WriteText(kMadeFilesLogKey, Path, FileRecordText(record)))
    throw IECustomInstallFile("Cannot write the uninstall log under %s", FUninstallKey + "\\" + kMadeFilesLogKey);
  // Memory is updated only after the registry write succeeded, keeping both in step.
  FRecords[path] = record;
}

void TUninstallFileLog::LogMadeFolders(const std::string& Path) {
  // The folders this run made on the file's way, each with its identity now.
  for (std::string folder = ParentFolder(Path); !folder.empty() && !FMadeFolders.empty();
       folder = ParentFolder(folder)) {
    auto made = FMadeFolders.find(fw::UpperCase(folder));
    if (made == FMadeFolders.end()) continue;
    TOpenedEntry opened(made->second);
    // A noted folder that cannot be opened, is not a folder, is a link or has no identity is
    // dropped without being logged.
    if (opened.Opened() && opened.IsFolder() && !opened.IsLink() && !opened.Id().empty())
      if (!WriteText(kMadeFoldersLogKey, made->second, opened.Id()))
        throw IECustomInstallFile("Cannot write the uninstall log under %s", FUninstallKey + "\\" + kMadeFoldersLogKey);
    // The folder leaves the map whether or not it was written, so each noted folder is considered
    // once.
    FMadeFolders.erase(made);
  }
}

void TUninstallFileLog::LogFile(const std::string& Path, const TLoggedWrite& Written) {
  // A second run of the setup (a repair, an update) lists nothing twice.
  const std::string upper = fw::UpperCase(Path);
  if (FFiles.count(upper) == 0) {
    bool logged = TryLog(kFilesLogKey, Path);
    // Files is tried first, then Files1 up to the kMaxFilesLogRetries-th numbered list.
    for (int n = 1; !logged && n <= kMaxFilesLogRetries; ++n) logged = TryLog(kFilesLogKey + std::to_string(n), Path);
    if (!logged)
      throw IECustomInstallFile("Cannot log the file %s for the uninstaller under %s", Path,
                                FUninstallKey + "\\" + kFilesLogKey);
    FFiles.insert(upper);
  }
  LogRecord(Path, Written);
  LogMadeFolders(Path);
}

void TUninstallFileLog::LogActiveX(const std::string& Path, TActiveXKind Kind, const TLoggedWrite& Written) {
  const std::string entry = ActiveXEntry(Path, Kind);
  const std::string upper = fw::UpperCase(entry);
  if (FActiveX.count(upper) == 0) {
    // The ActiveX log has a single list, so a full one raises at once.
    if (!TryLog(kActiveXLogKey, entry))
      throw IECustomInstallFile("Cannot log the file %s for the uninstaller under %s", Path,
                                FUninstallKey + "\\" + kActiveXLogKey);
    FActiveX.insert(upper);
  }
  LogRecord(Path, Written);
  LogMadeFolders(Path);
}

void TUninstallFileLog::NoteFolderToMake(const std::string& Folder) {
  // The walk ends before a drive root such as "C:", which is never noted as made.
  for (std::string folder = RemoveTrailingBackslash(Folder); folder.size() > 3; folder = ParentFolder(folder)) {
    const std::string upper = fw::UpperCase(folder);
    // A folder seen before had its parents handled then, so the walk ends.
    if (FFoldersThere.count(upper) != 0) return;
    FFoldersThere.insert(upper);
    // The folder is marked as seen before this check so it is never queried twice; an existing
    // folder ends the walk because its parents exist too.
    if (IsFolder(folder)) return;
    FMadeFolders.emplace(upper, folder);
  }
}

bool IsFileLogged(const std::string& UninstallKey, const std::string& Path) {
  if (TUninstallFileLog* log = RunLogFor(UninstallKey)) return log->IsLogged(Path);
  // Without a matching run log, the whole log is read from the registry for this one question.
  return TUninstallFileLog(UninstallKey).IsLogged(Path);
}

bool IsSharedCountLogged(const std::string& UninstallKey, const std::string& Path) {
  if (TUninstallFileLog* log = RunLogFor(UninstallKey)) return log->IsCountedShared(Path);
  return TUninstallFileLog(UninstallKey).IsCountedShared(Path);
}

void LogInstalledFile(const std::string& UninstallKey, const std::string& Path, const TLoggedWrite& Written) {
  if (TUninstallFileLog* log = RunLogFor(UninstallKey)) return log->LogFile(Path, Written);
  // The temporary log writes through to the registry and is then discarded with its open keys.
  TUninstallFileLog(UninstallKey).LogFile(Path, Written);
}

void LogActiveXFile(const std::string& UninstallKey, const std::string& Path, TActiveXKind Kind,
                    const TLoggedWrite& Written) {
  if (TUninstallFileLog* log = RunLogFor(UninstallKey)) return log->LogActiveX(Path, Kind, Written);
  TUninstallFileLog(UninstallKey).LogActiveX(Path, Kind, Written);
}

void NoteRunFolderToMake(const std::string& Folder) {
  // Outside an installing run nothing is noted, and no made folders are logged later.
  if (TUninstallFileLog* log = CurrentRunLog()) log->NoteFolderToMake(Folder);
}

}  // namespace setup
