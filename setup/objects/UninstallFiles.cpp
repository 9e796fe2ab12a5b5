/*
 * Carries out the uninstaller's removal of what its log names. FindMadeFolders fills the shared
 * context with the folders the installation made that are still those folders, and OwnProgramMayGo
 * sets RunningProgramGoes; the rules read both, so both come before RemoveFiles, which judges each
 * logged file with JudgeLoggedFile and carries out the verdict. RemoveFiles also fills FLeaving,
 * the set of paths left for the restart, which RemoveMadeFolders reads to remove the made folders
 * deepest first. RemoveMadeFolders fills FOwnProgramFolders for MoveOwnProgramAway and
 * RemoveOwnProgramFolders, while PutOwnProgramBack undoes the move.
 */
#include "UninstallFiles.h"

#include <windows.h>

#include <algorithm>

#include "FileRegistration.h"
#include "FileReplacement.h"
#include "UninstallRegistration.h"
#include "support/Errors.h"
#include "support/RegistryLinks.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

// Counts backslashes, so "C:\A\B" gives 2 and "C:\A" gives 1.
size_t Depth(const std::string& Path) {
  return static_cast<size_t>(std::count(Path.begin(), Path.end(), '\\'));
}

// The names of what Folder holds; false when it cannot be listed.
bool FolderEntries(const std::string& Folder, std::vector<std::string>& Names) {
  // Lists Folder\*, skipping "." and ".."; when the first find fails the folder cannot be listed
  // and false is returned.
  WIN32_FIND_DATAA found;
  fw::TFindHandle find(FindFirstFileA((Folder + "\\*").c_str(), &found));
  if (!find) return false;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") Names.push_back(name);
  } while (FindNextFileA(find.Get(), &found));
  return true;
}

// Either error means the file is gone already.
bool IsMissingError(DWORD Error) {
  return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

TFileRemoval::TFileRemoval(const TFolderRules& Rules, const TRemovalCalls& Calls, std::string UninstallKey,
                           const std::string& RunningProgram, std::string OwnProgram,
                           std::vector<std::string>& NotRemoved, std::vector<std::string>& AtRestart)
    : FContext(Rules),
      FCalls(Calls),
      FUninstallKey(std::move(UninstallKey)),
      FOwnProgram(std::move(OwnProgram)),
      FNotRemoved(NotRemoved),
      FAtRestart(AtRestart) {
  // Kept in its long form, as Shown() gives paths, so the rules' SamePath comparison matches;
  // empty stays empty, so no file counts as the running program.
  FContext.RunningProgram = RunningProgram.empty() ? std::string() : LongPath(RunningProgram);
  FContext.RunningProgramNamed = !FOwnProgram.empty();
}

// Each made folder must be a plain path, open, allowed by the folder rules under both its long and
// final path, and the same folder by type, route and identity. Missing folders are skipped
// silently, and changed ones are only reported later by RemoveMadeFolders.
void TFileRemoval::FindMadeFolders(const TUninstallLog& Log) {
  for (const TMadeFolder& made : Log.MadeFolders) {
    std::string checked;
    if (!NormalizePath(made.Path, checked)) {
      NotRemoved(made.Path + " (not a plain full path of a folder)");
      continue;
    }
    const std::string path = LongPath(checked);
    TOpenedEntry opened(path);
    if (!opened.Opened()) {
      if (!opened.Missing()) NotRemoved(path + " (" + SystemErrorText(opened.Error()) + ")");
      continue;
    }
    const std::string& final = opened.FinalPath();
    // A folder Windows or every program keeps is never the installation's, whatever the
    // log says.
    const TFolderRules& rules = FContext.Routes.Rules();
    // The final path is normalized into checked only as a test; one that is not plain is treated
    // like a protected folder.
    if (!rules.MayRemoveFolder(path) || !NormalizePath(final, checked) || !rules.MayRemoveFolder(final)) {
      NotRemoved(path + " (a folder of Windows, of the user or of every program; kept)");
      continue;
    }
    // An identity other than the logged one means another folder now stands at that path, so it
    // must not be removed.
    if (!opened.IsFolder() || opened.IsLink() || !FContext.Routes.Direct(path, opened) || opened.Id() != made.Id) {
      FChangedFolders.push_back(path);
      continue;
    }
    // Keyed by the upper-case final path, as TFileRemovalContext::InMadeFolder looks folders up.
    FContext.MadeFolders[fw::UpperCase(final)] = {final, made.Id};
  }
}

// The running uninstaller counts as the installation's only when reached directly, as a file that
// is neither a link nor a Windows file, and either lies in a made folder or, held, still has a
// recorded content. FOwnProgramFinal is set only then.
bool TFileRemoval::OwnProgramMayGo(const TUninstallLog& Log) {
  bool own = false;
  if (!FOwnProgram.empty()) {
    TOpenedEntry opened(FOwnProgram);
    own = opened.Opened() && !opened.IsFolder() && !opened.IsLink() && FContext.Routes.Direct(FOwnProgram, opened) &&
          !FContext.WindowsFiles.IsWindowsFile(opened.FinalPath());
    if (own && !FContext.InMadeFolder(opened.FinalPath())) {
      const TFileRecord* record = Log.RecordOf(FOwnProgram);
      const THeldFile held(FOwnProgram);
      own = record != nullptr && held.Held() && IsRecordedContent(held, *record);
    }
    if (own) FOwnProgramFinal = opened.FinalPath();
  }
  FContext.RunningProgramGoes = own;
  return own;
}

void TFileRemoval::RemoveFiles(const TUninstallLog& Log) {
  // Registration entries come before plain files: since each final path is judged once, a file
  // logged both ways is judged with its registration and so is unregistered before it goes.
  for (const TLoggedActiveX& entry : Log.ActiveX) {
    if (entry.Path.empty()) {
      NotRemoved(entry.Entry + " (not a registration entry)");
      continue;
    }
    // A file is registered by the kind its name gives: another kind is no entry an
    // installation wrote.
    if (entry.Kind != ActiveXKindOfName(entry.Path)) {
      NotRemoved(entry.Entry + " (not the registration an installation logs for such a file)");
      continue;
    }
    // A mismatched kind is skipped before judging, so the file is neither run nor loaded for it.
    RemoveFile(entry.Path, Log.RecordOf(entry.Path), entry.Kind);
  }
  for (const std::string& file : Log.Files) RemoveFile(file, Log.RecordOf(file), std::nullopt);
}

void TFileRemoval::RemoveFile(const std::string& Logged, const TFileRecord* Record,
                              std::optional<TActiveXKind> Registration) {
  TLoggedFile file(FContext, Logged, Record, Registration);
  const TFileVerdict verdict = JudgeLoggedFile(file);
  bool giveBack = verdict.GiveBackUse;
  switch (verdict.Action) {
    case TFileAction::Nothing:
      break;
    case TFileAction::Keep:
      NotRemoved(file.Shown() + " (" + verdict.Reason + ")");
      break;
    case TFileAction::DeleteLink:
      Delete(file);
      break;
    case TFileAction::Delete:
      // A refusal skips unregistering and deleting, yet giveBack stays, so the use goes back with
      // the file staying.
      if (verdict.AskFirst && !UserLetsGo(file)) break;  // the user keeps it
      Unregister(file);
      // Stays keeps the count for a rerun; Gone gives the use back without touching help entries;
      // Deleted and AtRestart also drop the help registration.
      switch (Delete(file)) {
        case TDeletion::Stays:
          giveBack = false;  // counted still, for the uninstall run again
          break;
        case TDeletion::Gone:
          break;
        default:
          RemoveHelpRegistration(file.Shown());
      }
      break;
  }
  if (giveBack) GiveBackUse(file);
}

bool TFileRemoval::UserLetsGo(TLoggedFile& File) {
  // Without a callback to ask, the shared library is kept and reported instead.
  if (!FCalls.RemoveShared) {
    NotRemoved(File.Final() + " (a shared file that no program uses any more; kept)");
    return false;
  }
  Step("ask whether " + File.Final() + " goes");
  return FCalls.RemoveShared(File.Final());
}

void TFileRemoval::Unregister(TLoggedFile& File) {
  if (!File.Registration()) return;
  // Only a file still holding a recorded content is run or loaded to unregister; its hold lasts
  // until Delete releases it.
  if (!File.Unchanged()) {
    NotRemoved("the registration of " + File.Shown() +
               " (changed since this installation wrote it: neither run nor loaded)");
    return;
  }
  Step("unregister " + File.Shown());
  if (!UnregisterFile(File.Final(), *File.Registration())) NotRemoved("the registration of " + File.Shown());
}

TFileRemoval::TDeletion TFileRemoval::Delete(TLoggedFile& File) {
  // The hold taken while the content was compared would stop the deletion, so it goes first.
  File.ReleaseHold();
  const std::string& path = File.Shown();
  Step("delete " + path);
  DWORD error = ERROR_SUCCESS;
  if (File.Opened().Delete(error)) return TDeletion::Deleted;
  // A file that vanished since it was opened counts as gone, not as a failure.
  if (IsMissingError(error)) {
    NotRemoved(path + " (" + SystemErrorText(error) + ")");
    return TDeletion::Gone;
  }
  // In use, or not to be deleted now: it goes at the next restart.
  if (LeaveForRestart(File.Final())) {
    FAtRestart.push_back(path);
    return TDeletion::AtRestart;
  }
  NotRemoved(path + " (" + SystemErrorText(error) + " It cannot be left for the next restart either.)");
  // A file that stays sets FMustKeepEntry.
  FMustKeepEntry = true;
  return TDeletion::Stays;
}

bool TFileRemoval::LeaveForRestart(const std::string& Path) {
  Step("delete at the next restart " + Path);
  const bool left = FCalls.DeleteAtRestart ? FCalls.DeleteAtRestart(Path) : ScheduleDeletionAtRestart(Path);
  // WhatFolderHolds treats an entry recorded here as already gone when it decides whether a folder
  // may go at the restart.
  if (left) FLeaving.insert(fw::UpperCase(Path));
  return left;
}

void TFileRemoval::GiveBackUse(TLoggedFile& File) {
  const TCountedUse use = File.CountedUse();
  // Only a use the installation counted goes back, and FGivenBack, keyed by Identity, gives it
  // back once per file however often it is logged.
  if ((use != TCountedUse::OthersToo && use != TCountedUse::Last) || !FGivenBack.insert(File.Identity()).second)
    return;
  const std::string what = "the count of the shared file " + File.Shown();
  const TFileCount& count = File.Count();
  // The log tells first that the use goes back and what the count then is: an uninstall
  // run again after this one stopped gives it back only while the count is still higher.
  TFileRecord record = *File.Record();
  // With a count of 3, ReleasedTo becomes 2 in the log first and the count is set to 2 afterwards,
  // so a rerun sees the count at 2 and does not give it back again.
  record.ReleasedTo = static_cast<uint32_t>(std::max<long long>(count.Count - 1, 0));
  Step("note in the log that the use of " + File.Shown() + " goes back");
  TReachedKey made = OpenKeyWithoutLinks(HKEY_LOCAL_MACHINE, FUninstallKey + "\\" + kMadeFilesLogKey, KEY_SET_VALUE);
  const std::string text = FileRecordText(record);
  // When the log cannot note it, the count is left untouched, keeping the log and the count in
  // step.
  if (made.Reach != TKeyReach::Opened ||
      RegSetValueExA(made.Key.Get(), File.Logged().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
    NotRemoved(what + " (the uninstall log cannot note it; kept)");
    return;
  }
  Step("give back one use of " + File.Shown());
  if (!FContext.Shares.SetCount(count.Name, count.Count - 1)) NotRemoved(what + " (cannot be changed; kept)");
}

// Only .HLP and .CNT files have help entries; the value named by the upper-case file name goes
// only when its folder, trailing backslashes trimmed, is the deleted file's folder.
void TFileRemoval::RemoveHelpRegistration(const std::string& Path) {
  const std::string name = fw::UpperCase(Path.substr(Path.find_last_of('\\') + 1));
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (name.substr(dot) != ".HLP" && name.substr(dot) != ".CNT")) return;
  TqnlkRegistry help;
  help.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!help.OpenKey(kHelpKey, false)) return;
  std::string folder;
  try {
    folder = help.ReadString(name);
  } catch (const ERegistryException&) {
    return;
  }
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (!folder.empty() && SamePath(LongPath(folder), ParentFolder(Path))) RegDeleteValueA(help.CurrentKey(), name.c_str());
}

// Nothing when Folder is empty; OnlyLeaving when each entry is the own program, one of its parked
// folders, or in FLeaving; More otherwise, or when Folder cannot be listed.
TFileRemoval::THolds TFileRemoval::WhatFolderHolds(const std::string& Folder, bool& HoldsOwnProgram) const {
  std::vector<std::string> names;
  HoldsOwnProgram = false;
  if (!FolderEntries(Folder, names)) return THolds::More;
  THolds holds = THolds::Nothing;
  for (const std::string& name : names) {
    const std::string path = Folder + "\\" + name;
    const bool ownProgram =
        SamePath(path, FOwnProgramFinal) ||
        std::any_of(FOwnProgramFolders.begin(), FOwnProgramFolders.end(),
                    [&](const TMadeFolder& folder) { return SamePath(folder.Path, path); });
    if (!ownProgram && FLeaving.count(fw::UpperCase(path)) == 0) return THolds::More;
    HoldsOwnProgram = HoldsOwnProgram || ownProgram;
    holds = THolds::OnlyLeaving;
  }
  return holds;
}

void TFileRemoval::RemoveMadeFolders() {
  for (const std::string& folder : FChangedFolders)
    NotRemoved(folder + " (no longer the folder this installation made; kept)");
  // Equal depths keep the map's upper-case path order.
  std::vector<const TMadeFolder*> folders;
  for (const auto& [key, folder] : FContext.MadeFolders) folders.push_back(&folder);
  // The deepest first, so a parent is empty when its turn comes.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const TMadeFolder* a, const TMadeFolder* b) { return Depth(a->Path) > Depth(b->Path); });
  for (const TMadeFolder* folder : folders) {
    TOpenedEntry opened(folder->Path);
    // Reopened and compared again, since the files' removal may have changed the folder.
    if (!opened.Opened() || !opened.IsFolder() || opened.IsLink() || opened.Id() != folder->Id) continue;
    bool holdsOwnProgram = false;
    DWORD error = ERROR_DIR_NOT_EMPTY;
    switch (WhatFolderHolds(folder->Path, holdsOwnProgram)) {
      case THolds::Nothing:
        Step("delete the folder " + folder->Path);
        if (opened.Delete(error)) continue;
        // Empty, but in use (some program's current folder): it goes at the restart.
        if (LeaveForRestart(folder->Path)) {
          FAtRestart.push_back(folder->Path);
          continue;
        }
        break;
      case THolds::OnlyLeaving:
        // Deepest first, a child that holds the own program is pushed before its parent, so the
        // parent then sees it in FOwnProgramFolders and is held back too.
        if (!FOwnProgramFinal.empty() && holdsOwnProgram) {
          FOwnProgramFolders.push_back(*folder);  // it goes once the program moved away
          continue;
        }
        // Holding only what goes at the restart, the folder is left for the restart as well.
        if (LeaveForRestart(folder->Path)) continue;
        break;
      case THolds::More:
        break;
    }
    // error stays ERROR_DIR_NOT_EMPTY unless a deletion attempt set it.
    NotRemoved(folder->Path + (error == ERROR_DIR_NOT_EMPTY ? std::string(" (not empty; kept)")
                                                             : " (" + SystemErrorText(error) + ")"));
  }
}

// A running program cannot be deleted but can be moved: it is parked under a fresh temporary name
// that is left for the restart before the move, so that name goes whatever stops the removal.
bool TFileRemoval::MoveOwnProgramAway() {
  if (FOwnProgramFinal.empty()) return true;
  // Its folders go at the restart at the latest (a folder then only when empty).
  for (const TMadeFolder& folder : FOwnProgramFolders) LeaveForRestart(folder.Path);
  const std::string& program = FOwnProgram;
  char folder[MAX_PATH + 1], parked[MAX_PATH + 1];
  DWORD error = ERROR_PATH_NOT_FOUND;
  // Zero means failure and a length of at least the buffer size means it did not fit.
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // The fresh name goes at the restart whatever stops the removal: with the program, or
  // empty as it was made.
  if (length > 0 && length < sizeof folder && GetTempFileNameA(folder, "uni", 0, parked) != 0 &&
      LeaveForRestart(parked)) {
    Step("move " + program + " to " + parked);
    if (MoveFileExA(program.c_str(), parked, MOVEFILE_REPLACE_EXISTING)) {
      FParkedProgram = parked;
      return true;
    }
    error = GetLastError();
    // The empty name GetTempFileNameA created is deleted and no longer left for the restart.
    if (DeleteFileA(parked)) CancelDeletionAtRestart(parked);
  }
  // On another volume than the temporary folder: the program goes at the restart, and its
  // folders after it.
  if (LeaveForRestart(program)) {
    FAtRestart.push_back(program);
    // Left again after the program, so at the restart the folders come after it and are empty.
    for (const TMadeFolder& made : FOwnProgramFolders) LeaveForRestart(made.Path);
    return true;
  }
  NotRemoved(program + " (" + SystemErrorText(error) + " It cannot be left for the next restart either.)");
  return false;
}

// Undoes the parking; the parked name stays left for the restart when the move back fails, and it
// is forgotten either way.
void TFileRemoval::PutOwnProgramBack() {
  if (FParkedProgram.empty()) return;
  Step("move " + FParkedProgram + " back to " + FOwnProgram);
  // Back in its place, it is no longer left for the restart under the parked name.
  if (MoveFileExA(FParkedProgram.c_str(), FOwnProgram.c_str(), 0)) CancelDeletionAtRestart(FParkedProgram);
  FParkedProgram.clear();
}

// After the program moved away, each of its folders that is the same and now empty is deleted; one
// still holding something keeps its deletion at the restart.
void TFileRemoval::RemoveOwnProgramFolders() {
  for (const TMadeFolder& folder : FOwnProgramFolders) {
    TOpenedEntry opened(folder.Path);
    if (!opened.Opened() || !opened.IsFolder() || opened.IsLink() || opened.Id() != folder.Id) continue;
    bool holdsOwnProgram = false;
    if (WhatFolderHolds(folder.Path, holdsOwnProgram) != THolds::Nothing) continue;  // goes at the restart
    Step("delete the folder " + folder.Path);
    DWORD error = ERROR_SUCCESS;
    // Gone now, it is no longer left for the restart (a folder of that name made by then
    // would go with it); else it goes at the restart.
    if (opened.Delete(error)) CancelDeletionAtRestart(folder.Path);
  }
}

}  // namespace setup
