// What one installation run makes and changes on the machine, recorded on disk before
// each change is made (RunRecordFile.h), so that a run that fails, is cancelled or dies
// half-way can be taken back exactly: the files, shortcuts and links it puts in place and
// the folders it makes, each with its identity; the files it replaces, whose old files it
// keeps under a second name until the run ends; the registry keys it makes; the registry
// values and shared-file counts as they were before it changed them; the keys that COM
// registrations write, as they were before; the work it leaves for the next restart; and
// the product's uninstall key as it was when the run started. The run's own files (new
// files before they take their place, old files kept aside) lie in folders of the run's
// own, one on each file system it writes to. What existed before the run is never
// removed: only what the record shows the run made.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RegistryTree.h"
#include "RunAnchor.h"
#include "RunRecordFile.h"
#include "archive/FileSystem.h"

namespace setup {

class TInstallRunJournal : public TReplacementRecord {
 public:
  // A new run of the product whose log lies below UninstallKey (below
  // HKEY_LOCAL_MACHINE): its anchor, folder and record are made, and the uninstall key as
  // it is now is recorded, before anything else. Raises IERunRecord when that cannot be
  // done; nothing has changed then.
  static std::unique_ptr<TInstallRunJournal> Begin(const std::string& UninstallKey);
  // A run that did not end, read back from its record (File, held open; nil when the
  // record holds no run: it died before it began).
  static std::unique_ptr<TInstallRunJournal> Resume(const TRunAnchor& Anchor, const std::vector<TRunRecord>& Records,
                                                    std::unique_ptr<TRunRecordFile> File);
  // Deletes nothing: what neither Undo nor Complete settled stays in the record for the
  // next start.
  ~TInstallRunJournal();
  TInstallRunJournal(const TInstallRunJournal&) = delete;
  TInstallRunJournal& operator=(const TInstallRunJournal&) = delete;

  const TRunAnchor& Anchor() const { return FAnchor; }

  // Files. The archive asks for the run's own names and tells of the files it puts in
  // place before it does (TReplacementRecord).
  std::string NewScratchName(const std::string& Folder, const std::string& Extension) override;
  void ScratchTaken(const std::string& Name) override;
  void ScratchApartFrom(const std::string& Folder) override;
  void Placing(const std::string& Target, const std::string& Id) override;
  void PlacingRefused(const std::string& Target, const std::string& Id) override;
  void Placed(const std::string& Target, const std::string& Id) override;
  void Replacing(const std::string& Target, const std::string& Id, const std::string& OldId,
                 const std::string& Aside) override;
  void AsideReady(const std::string& Aside, const std::string& AsideId) override;

  // Makes Folder with every missing parent: each level is made under a name of the run's
  // own, recorded with its identity, and only then given its name. False when the
  // folder cannot be made.
  bool MakeFolder(const std::string& Folder);

  // Registry keys and values; Root as TRootKeys numbers it.
  // Key is about to be opened for writing, made when missing: each missing level is
  // recorded (a level that is there, or cannot be opened, is none of the run's).
  void NoteRegistryKey(int Root, const std::string& Key);
  // A value the run is about to write: an undo gives it its earlier type and data back,
  // or removes it when it was missing (one that could not be read is left alone). Only
  // the first note of a value counts.
  void NoteValueBefore(int Root, const std::string& Key, const std::string& Name);
  // The value as the run wrote it (after NoteValueBefore): an undo leaves a value that
  // no longer holds it alone and reports it.
  void NoteValueWritten(int Root, const std::string& Key, const std::string& Name);
  // A shared-file count (the SharedDLLs value Name) about to change; Before is its count
  // then, none when missing. Only the first note of a name counts.
  void NoteSharedCount(const std::string& Name, std::optional<uint32_t> Before);
  // A registry key that a registration is about to write, as it is now (Deep: with
  // everything below it; otherwise its values): an undo puts it back exactly. Only the
  // first note of a key counts.
  void NoteKeyBefore(int Root, const std::string& Key, bool Deep);
  // A registry key that a registration has just made (it was missing before): an undo
  // removes it whole.
  void NoteKeyCreated(int Root, const std::string& Key);

  // Work for the next restart, about to be registered: the move of From over To
  // (MoveFileEx), and a [Rename] line of Windows 9x's WININIT.INI (Ini) that names
  // Target and its new file NewFile. An undo takes them back.
  void NoteRestartMove(const std::string& From, const std::string& To);
  void NoteWininitRename(const std::string& Ini, const std::string& Target, const std::string& NewFile);

  // Takes the run back: gives replaced files their old files, removes what the run made
  // while it is still what the run made, gives values, counts and registrations their
  // earlier state, takes back the work left for the restart and puts the uninstall key
  // back as it was; then its own files and folders go. Returns what stayed, one line
  // each. What could not be done now stays in the record, and the next start tries again.
  std::vector<std::string> Undo();
  // The run ended well: from now on nothing of it is taken back, and the old files of
  // the targets it replaced and its own files go. What cannot go now stays in the record
  // for the next start (and goes at the next restart).
  void Complete();
  // Whether the run ended well (Complete, also in an earlier process).
  bool Committed() const { return FCommitted; }
  // Whether nothing of the run is left to do: its record and anchor are gone.
  bool Settled() const { return FSettled; }

 private:
  struct TPlaced {
    std::string Path;
    std::string Id;
    bool Pending = true;
    bool Confirmed = false;  // it took the name (a folder always did)
  };
  struct TReplaced {
    std::string Target, Id, OldId, Aside, AsideId;
    bool Ready = false;
    bool KeepAside = false;  // the earlier file stays there: the target changed since
    bool Pending = true;
  };
  struct TKeyLevel {
    int Root;
    std::wstring Key;
    bool Pending = true;
  };
  struct TValueNote {
    int Root;
    std::wstring Key, Name;
    TValueState State = TValueState::Missing;
    TRegistryTree::TValue Before;
    std::optional<TRegistryTree::TValue> Written;
    bool Pending = true;
  };
  struct TCountNote {
    std::string Name;
    TValueState State = TValueState::Missing;
    uint32_t Count = 0;
    bool Pending = true;
  };
  struct TSavedKey {
    int Root;
    TSavedRegistryKey Key;
    bool Pending = true;
  };
  struct TRestartMove {
    std::string From, To;
    bool Pending = true;
  };
  struct TWininitLine {
    std::string Ini, Target, NewFile;
    bool Pending = true;
  };
  // Where the run's own files for a folder go.
  struct TScratchPlace {
    std::string Folder;  // with its backslash
    bool Apart = false;  // the target's folder itself: names carry the run's name
  };

  explicit TInstallRunJournal(TRunAnchor Anchor);
  void Record(TRunRecord Record);
  void Apply(const TRunRecord& Record);
  std::vector<TRunRecord> PendingRecords() const;
  const TScratchPlace& ScratchPlaceFor(const std::string& Folder);
  std::string NextScratchIn(const TScratchPlace& Place, const std::string& Extension);
  bool MakeFolderLevel(const std::string& Level);
  TSavedKey* FindSavedKey(int Root, const std::wstring& Key);

  void RestoreSavedKeys(std::vector<std::string>& Report);
  void RestoreValues(std::vector<std::string>& Report);
  void RemoveKeyLevels(std::vector<std::string>& Report);
  void RestoreSharedCounts(std::vector<std::string>& Report);
  void CancelRestartWork(std::vector<std::string>& Report);
  void RestoreReplacedFiles(std::vector<std::string>& Report);
  void RemovePlacedFiles(std::vector<std::string>& Report);
  void RemoveMadeFolders(std::vector<std::string>& Report);
  void RestoreUninstallKey(std::vector<std::string>& Report);
  void RemoveOwnFiles(std::vector<std::string>* Report);
  void Settle();

  TRunAnchor FAnchor;
  std::unique_ptr<TRunRecordFile> FFile;
  std::string FUninstallKey;
  std::optional<TSavedRegistryKey> FUninstallKeyBefore;
  bool FUninstallKeyPending = false;
  bool FCommitted = false;
  bool FSettled = false;

  std::vector<std::string> FRunFolders;  // the run's own folders, each before those inside it
  std::vector<std::string> FScratch;     // the run's own names, in the order handed out
  std::set<std::string> FTaken;          // names that were someone else's
  std::vector<TPlaced> FPlaced;          // files put at free names, in order
  std::vector<TPlaced> FFolders;         // folders made, parents first
  std::vector<TReplaced> FReplaced;      // in the order replaced
  std::vector<TKeyLevel> FKeyLevels;     // parents before their children
  std::vector<TValueNote> FValues;
  std::vector<TCountNote> FCounts;
  std::vector<TSavedKey> FSavedKeys;  // in the order noted
  std::vector<TRestartMove> FRestartMoves;
  std::vector<TWininitLine> FWininitLines;

  // Run folders by volume, and the places chosen for folders (upper case).
  std::map<std::string, TScratchPlace> FPlacesByVolume;
  std::map<std::string, TScratchPlace> FPlacesByFolder;
  std::map<std::string, uint32_t> FNextNumber;  // per run folder
};

// The journal of the engine's current run: from the start of its objects until the run
// is complete; nil otherwise.
TInstallRunJournal* CurrentRunJournal();

// A file that the current run makes by other means than the archive (a shortcut, an
// Internet shortcut, a hard link): it is written at WritePath, a name of the run's own,
// and Place puts it at Target whole (an existing Target replaced, its old file kept by
// the run; or, without Replace, left alone: then Place fails). Without a run it is
// written at Target itself. What was not placed goes with the object.
class TFileOfRun {
 public:
  explicit TFileOfRun(std::string Target, bool Replace = true);
  const std::string& WritePath() const;
  // Puts the file written at WritePath in place; false with GetLastError set when it
  // cannot (Target is then as it was).
  bool Place();

 private:
  TInstallRunJournal* FJournal;
  bool FReplace;
  TFilePlacement FPlacement;
};

// Makes Folder with its missing parents. While a run is going on, the levels it makes are
// recorded by the run's journal (an undo removes them) and by the run's uninstall log (the
// uninstaller removes them). False when it cannot be made.
bool MakeFolderOfRun(const std::string& Folder);

// Takes back every run that began and did not end and whose process is gone (killed,
// crashed, the power lost): the machine is put back as it was before it, its own files
// go, and a run that had ended well but not cleaned up is cleaned up. Runs returns how
// many there were; Stayed what could not be taken back, one line each.
struct TUnfinishedRunsTaken {
  int Runs = 0;
  std::vector<std::string> Stayed;
};
TUnfinishedRunsTaken TakeBackUnfinishedRuns();

}  // namespace setup
