#include "UninstallFileRules.h"

#include <windows.h>

#include <algorithm>

#include "support/Errors.h"

namespace setup {

// --- the rules -----------------------------------------------------------------------

namespace {

using TRuleResult = std::optional<TFileVerdict>;
using TFileRule = TRuleResult (*)(TLoggedFile& File);

TFileVerdict Keep(std::string Reason, bool GiveBackUse = false) {
  return {TFileAction::Keep, std::move(Reason), false, GiveBackUse};
}
TFileVerdict Nothing(bool GiveBackUse = false) {
  return {TFileAction::Nothing, std::string(), false, GiveBackUse};
}

// Only a plain full path names a file: no relative path, "..", device or stream.
TRuleResult KeepWhatIsNoPlainPath(TLoggedFile& File) {
  if (File.IsPlainPath()) return std::nullopt;
  return Keep("not a plain full path of a file");
}

// Gone already: the use the installation counted is given back all the same.
TRuleResult GiveBackTheUseOfAMissingFile(TLoggedFile& File) {
  if (File.Opened().Opened() || !File.Opened().Missing()) return std::nullopt;
  return Nothing(true);
}

TRuleResult KeepWhatCannotBeOpened(TLoggedFile& File) {
  if (File.Opened().Opened()) return std::nullopt;
  return Keep(SystemErrorText(File.Opened().Error()));
}

// Where the system opens what a link leads to instead of the link (Wine), even a link in
// the installation's own folder stays: deleting it there would delete what it leads to.
TRuleResult KeepWhatALinkOnTheWayLeadsTo(TLoggedFile& File) {
  if (File.IsDirect()) return std::nullopt;
  return Keep("reached through a link or another drive: " + File.Final());
}

TRuleResult KeepAFolder(TLoggedFile& File) {
  if (!File.Opened().IsFolder()) return std::nullopt;
  return Keep("a folder, not a file");
}

// The running uninstaller goes last, on its own way, when the uninstall command names it
// and it is the installation's; else it stays.
TRuleResult LeaveTheRunningProgramForLast(TLoggedFile& File) {
  if (!File.IsRunningProgram()) return std::nullopt;
  if (!File.Removal().RunningProgramNamed)
    return Keep("the running uninstaller, which the uninstall command does not name; kept");
  if (!File.Removal().RunningProgramGoes)
    return Keep("the running uninstaller; no record that this installation wrote it; kept");
  return Nothing();
}

// A link the installation's own folder holds goes itself; what it leads to stays.
TRuleResult DeleteALinkInAMadeFolder(TLoggedFile& File) {
  if (!File.Opened().IsLink() || !File.InMadeFolder()) return std::nullopt;
  return TFileVerdict{TFileAction::DeleteLink};
}

TRuleResult KeepAnyOtherLink(TLoggedFile& File) {
  if (!File.Opened().IsLink()) return std::nullopt;
  return Keep("a link; neither it nor what it leads to is removed");
}

// Each file once, however often and by whatever route it is logged.
TRuleResult JudgeEachFileOnce(TLoggedFile& File) {
  if (File.FirstJudgement()) return std::nullopt;
  return Nothing();
}

// Windows' own files are never deleted, run, loaded or counted down.
TRuleResult KeepWindowsOwnFiles(TLoggedFile& File) {
  if (!File.IsWindowsFile()) return std::nullopt;
  return Keep("a file of Windows itself; kept");
}

// Other programs still count a shared file once the installation's use goes back (or an
// earlier run gave it back): the file is theirs now, and nothing is said.
TRuleResult LeaveAFileOthersStillUse(TLoggedFile& File) {
  const TCountedUse use = File.CountedUse();
  if (use == TCountedUse::OthersToo) return Nothing(true);
  if (use == TCountedUse::GivenBack && File.Count().Count > 0) return Nothing();
  return std::nullopt;
}

// A count the installation did not record is another program's.
TRuleResult KeepWhatOtherProgramsCount(TLoggedFile& File) {
  if (File.RecordedShared() || !File.Count().Counted() || !File.IsOwn()) return std::nullopt;
  return Keep("counted as used by other programs; kept");
}

// Only what the record shows to be the installation's goes: a content it wrote there, or
// a file in a folder it made.
TRuleResult KeepWhatTheRecordDoesNotShow(TLoggedFile& File) {
  if (File.IsOwn()) return std::nullopt;
  return Keep(File.HasRecordedContent() ? "changed since this installation wrote it; kept"
                                        : "no record that this installation wrote it; kept",
              true);
}

// Nothing in a drive's root or the Windows folder goes, but for the next rule's exception.
TRuleResult KeepWhatLiesInARootOrTheWindowsFolder(TLoggedFile& File) {
  if (File.RulesAllowDeletion() || (File.CountedUse() == TCountedUse::Last && File.InSharedLibraryFolder()))
    return std::nullopt;
  return Keep("in a drive's root or the Windows folder; kept", true);
}

// The exception: a shared library right in the system folder that the installation
// counted and no program uses any more goes when the user says yes, as Windows asks it.
TRuleResult AskForASharedLibraryNobodyUses(TLoggedFile& File) {
  if (File.RulesAllowDeletion()) return std::nullopt;
  return TFileVerdict{TFileAction::Delete, std::string(), true, true};
}

TRuleResult DeleteTheInstallationsFile(TLoggedFile&) {
  return TFileVerdict{TFileAction::Delete, std::string(), false, true};
}

// The rules in their order: the first that decides gives the verdict.
constexpr TFileRule kFileRules[] = {
    KeepWhatIsNoPlainPath,
    GiveBackTheUseOfAMissingFile,
    KeepWhatCannotBeOpened,
    KeepWhatALinkOnTheWayLeadsTo,
    KeepAFolder,
    LeaveTheRunningProgramForLast,
    DeleteALinkInAMadeFolder,
    KeepAnyOtherLink,
    JudgeEachFileOnce,
    KeepWindowsOwnFiles,
    LeaveAFileOthersStillUse,
    KeepWhatOtherProgramsCount,
    KeepWhatTheRecordDoesNotShow,
    KeepWhatLiesInARootOrTheWindowsFolder,
    AskForASharedLibraryNobodyUses,
    DeleteTheInstallationsFile,
};

}  // namespace

TFileVerdict JudgeLoggedFile(TLoggedFile& File) {
  for (TFileRule rule : kFileRules)
    if (TRuleResult verdict = rule(File)) return *verdict;
  return Keep("no record that this installation wrote it; kept");  // not reached: the last rule decides
}

// --- what the rules know -------------------------------------------------------------

bool IsRecordedContent(const THeldFile& Held, const TFileRecord& Record) {
  TFileIdentity now;
  return Held.ReadIdentity(now) && std::find(Record.Contents.begin(), Record.Contents.end(), now) != Record.Contents.end();
}

bool TFileRemovalContext::InMadeFolder(const std::string& Final) const {
  if (MadeFolders.empty()) return false;
  for (std::string folder = ParentFolder(Final); !folder.empty(); folder = ParentFolder(folder))
    if (MadeFolders.count(fw::UpperCase(folder)) != 0) return true;
  return false;
}

TLoggedFile::TLoggedFile(TFileRemovalContext& Context, std::string Logged, const TFileRecord* Record,
                         std::optional<TActiveXKind> Registration)
    : FContext(Context), FLogged(std::move(Logged)), FRecord(Record), FRegistration(Registration) {
  if (!NormalizePath(FLogged, FChecked)) FChecked.clear();
}

const std::string& TLoggedFile::Shown() {
  if (FShown.empty()) {
    // Only a generated short name ("PROGRA~1") differs from the long one.
    FShown = !IsPlainPath() ? FLogged : FChecked.find('~') == std::string::npos ? FChecked : LongPath(FChecked);
  }
  return FShown;
}

TOpenedEntry& TLoggedFile::Opened() {
  // A file to run or load is held against deletion while it is judged: it is opened to
  // be deleted only afterwards.
  if (!FOpened) FOpened = std::make_unique<TOpenedEntry>(FChecked, false, !FRegistration.has_value());
  return *FOpened;
}

bool TLoggedFile::IsDirect() {
  return FContext.Routes.Direct(Shown(), Opened());
}

bool TLoggedFile::IsRunningProgram() {
  return !FContext.RunningProgram.empty() && SamePath(Shown(), FContext.RunningProgram);
}

bool TLoggedFile::FirstJudgement() {
  return FContext.Judged.insert(fw::UpperCase(Final())).second;
}

bool TLoggedFile::InMadeFolder() {
  return FContext.InMadeFolder(Final());
}

bool TLoggedFile::IsWindowsFile() {
  if (!FWindowsFile) FWindowsFile = FContext.WindowsFiles.IsWindowsFile(Final());
  return *FWindowsFile;
}

bool TLoggedFile::Unchanged() {
  if (FUnchanged) return *FUnchanged;
  FUnchanged = false;
  // In a folder the installation made, a file goes unchanged or not; it is held and
  // compared only when it is to be run or loaded.
  if (HasRecordedContent() && (FRegistration || !InMadeFolder())) {
    FHeld = std::make_unique<THeldFile>(Shown(), !FRegistration.has_value());
    FUnchanged = FHeld->Held() && FHeld->Id() == Opened().Id() && IsRecordedContent(*FHeld, *FRecord);
  }
  return *FUnchanged;
}

bool TLoggedFile::RulesAllowDeletion() {
  std::string checked;
  const TFolderRules& rules = FContext.Routes.Rules();
  return rules.MayDeleteFile(Shown()) && NormalizePath(Final(), checked) && rules.MayDeleteFile(Final());
}

bool TLoggedFile::InSharedLibraryFolder() {
  return FContext.Routes.InSharedLibraryFolder(Final());
}

std::vector<std::string> TLoggedFile::Names() {
  if (!Opened().Opened()) return {FChecked, LongPath(FChecked)};  // it has no final path
  return {FChecked, Shown(), Final()};
}

const TFileCount& TLoggedFile::Count() {
  if (!FCount) FCount = FContext.Shares.CountOf(Names());
  return *FCount;
}

std::string TLoggedFile::Identity() {
  return fw::UpperCase(Opened().Opened() ? Final() : LongPath(FChecked));
}

}  // namespace setup
