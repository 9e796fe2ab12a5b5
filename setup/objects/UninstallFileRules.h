// The uninstaller's judgement of one file its log names: an ordered list of rules
// (UninstallFileRules.cpp), read top to bottom, the first that decides giving the verdict.
// The judgement only reads: the removal (UninstallFiles.h) carries the verdict out.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "UninstallLogFormat.h"
#include "UninstallRoutes.h"
#include "UninstallSharedCounts.h"
#include "UninstallWindowsFiles.h"
#include "support/FileHandles.h"

namespace setup {

// What the rules know of the removal as a whole.
struct TFileRemovalContext {
  explicit TFileRemovalContext(const TFolderRules& Rules) : Routes(Rules) {}

  // Whether Final (a final path) lies in a folder the installation made.
  bool InMadeFolder(const std::string& Final) const;

  TRoutes Routes;
  TWindowsFiles WindowsFiles;
  TSharedCounts Shares;
  // The folders the installation made that are still those folders (final path and
  // identity), by the upper-case final path.
  std::map<std::string, TMadeFolder> MadeFolders;
  // The running uninstaller (long; empty when there is none), whether the product's
  // uninstall command names it, and whether it goes, last, as a file of the installation.
  std::string RunningProgram;
  bool RunningProgramNamed = false;
  bool RunningProgramGoes = false;
  // Upper-case final paths of the files judged: each once, by whatever route it is logged.
  std::set<std::string> Judged;
};

// One logged file as the rules meet it. What is known of it is found out when a rule
// first asks: the file opened without following a link at its end (for deletion, unless it
// is to be unregistered first), held against writing and deleting while its content is
// compared (and while it is unregistered).
class TLoggedFile {
 public:
  TLoggedFile(TFileRemovalContext& Context, std::string Logged, const TFileRecord* Record,
              std::optional<TActiveXKind> Registration);

  const std::string& Logged() const { return FLogged; }
  const TFileRecord* Record() const { return FRecord; }
  bool RecordedShared() const { return FRecord != nullptr && FRecord->Shared; }
  bool HasRecordedContent() const { return FRecord != nullptr && !FRecord->Contents.empty(); }
  // The registration to take back before the file goes.
  const std::optional<TActiveXKind>& Registration() const { return FRegistration; }

  // A plain full path (NormalizePath).
  bool IsPlainPath() const { return !FChecked.empty(); }
  // The path as the report names it: the logged text when it is not plain, else its long
  // form where it held a generated short part.
  const std::string& Shown();
  TOpenedEntry& Opened();
  const std::string& Final() { return Opened().FinalPath(); }
  // Reached without a link on the way (TRoutes::Direct).
  bool IsDirect();
  bool IsRunningProgram();
  const TFileRemovalContext& Removal() const { return FContext; }
  // True the first time the file is judged, by whatever route it is logged.
  bool FirstJudgement();
  bool InMadeFolder();
  bool IsWindowsFile();
  // Still a content the installation recorded for it, held so that it stays that file.
  bool Unchanged();
  // Shown to be the installation's: unchanged, or in a folder it made.
  bool IsOwn() { return Unchanged() || InMadeFolder(); }
  // The rules let the path and the final path go (not in a drive's root, the Windows
  // folder or a protected folder).
  bool RulesAllowDeletion();
  // Right in a folder where a shared library no program uses any more may go.
  bool InSharedLibraryFolder();
  const TFileCount& Count();
  TCountedUse CountedUse() {
    return RecordedShared() ? CountedUseOf(FRecord, Count().Counted(), Count().Count) : TCountedUse::None;
  }
  // The upper-case final path, or the long path of a file that could not be opened.
  std::string Identity();

  // Lets the held file go (before it is deleted).
  void ReleaseHold() { FHeld.reset(); }

 private:
  // Every form of the file's path, for the counts.
  std::vector<std::string> Names();

  TFileRemovalContext& FContext;
  std::string FLogged, FChecked;
  const TFileRecord* FRecord;
  std::optional<TActiveXKind> FRegistration;
  std::string FShown;
  std::unique_ptr<TOpenedEntry> FOpened;
  std::unique_ptr<THeldFile> FHeld;
  std::optional<bool> FUnchanged, FWindowsFile;
  std::optional<TFileCount> FCount;
};

// What becomes of a logged file.
enum class TFileAction {
  Nothing,     // nothing to do: gone already, judged already, or left for later
  Keep,        // it stays and is named with the verdict's reason
  DeleteLink,  // a link the installation's folder holds: the link goes, not what it leads to
  Delete,      // the installation's own file goes
};

struct TFileVerdict {
  TFileAction Action = TFileAction::Nothing;
  // Why it stays, as the report gives it after the path.
  std::string Reason;
  // Delete only when the user says yes (a shared library in the system folder).
  bool AskFirst = false;
  // The use the installation counted goes back (with the file, after the answer, or with
  // the file staying).
  bool GiveBackUse = false;
};

// The verdict of the rules, tried in their order.
TFileVerdict JudgeLoggedFile(TLoggedFile& File);

// The content check: the held file is still one of the contents Record names.
bool IsRecordedContent(const THeldFile& Held, const TFileRecord& Record);

}  // namespace setup
