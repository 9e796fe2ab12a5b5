/*
 * Keeps a write-ahead record of each change an installation run makes, so that a run that fails or
 * never ends can be taken back. The change covers files placed or replaced (the earlier file kept
 * under a second name), folders made, registry keys, values and levels, shared counts, and restart
 * moves and wininit lines. Each note method appends a record to the run's record file first and
 * then mirrors it in an in-memory list; Resume rebuilds those lists by replaying the records
 * through Apply. Undo walks the lists newest first, using each item's Pending flag, and Complete
 * marks the run committed. Settle then either rewrites the record down to what is still pending or
 * deletes the record, its folder and its anchor. TakeBackUnfinishedRuns undoes, at a later start,
 * the runs that earlier starts left behind.
 */
#include "InstallRunJournal.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "FileRegistration.h"
#include "FileReplacement.h"
#include "InstallEngine.h"
#include "UninstallFileLog.h"
#include "archive/ArchiveText.h"
#include "gui/WideText.h"
#include "support/Errors.h"
#include "support/FileAttributes.h"
#include "support/FileHandles.h"
#include "support/PathStrings.h"
#include "support/RegistryLinks.h"
#include "support/RegistryObject.h"

namespace setup {

namespace {

using K = TRunRecordKind;

// The uninstall key holds the log a few levels deep.
constexpr int kUninstallKeyDepth = 8;
// A run folder holds its files in subfolders of this many, so that a new name is cheap
// (Wine looks through the whole folder for every name it makes there).
constexpr uint32_t kNamesPerSubfolder = 64;
// What the user reads behind a step that could not be done now.
constexpr char kRetried[] = "; Setup tries again when it next starts";

// Brings a key path to the form the journal compares and stores: no leading or trailing backslash,
// as wide text. For example "\SOFTWARE\Co\" becomes "SOFTWARE\Co".
std::wstring RelativeKey(const std::string& Key) {
  std::string key = !Key.empty() && Key[0] == '\\' ? Key.substr(1) : Key;
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return fw::WideFromAnsi(key);
}

// Used only in report lines, so the user reads the root's name before the key.
std::string KeyText(int Root, const std::wstring& Key) {
  return RootKeyName(Root) + "\\" + fw::AnsiFromWide(Key);
}

// Registry names match without regard to case, so keys and value names are compared
// case-insensitively in the invariant locale rather than byte for byte.
bool SameKey(const std::wstring& A, const std::wstring& B) {
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()), B.data(),
                        static_cast<int>(B.size())) == CSTR_EQUAL;
}

std::string Upper(const std::string& Text) {
  return fw::UpperCase(Text);
}

std::string Reason(DWORD Error) {
  return SystemErrorText(Error);
}

// Numbers may be left out; Apply reads any number a record lacks as 0.
TRunRecord Make(K Kind, std::vector<std::string> Fields, std::vector<uint32_t> Numbers = {}) {
  TRunRecord record;
  record.Kind = Kind;
  record.Fields = std::move(Fields);
  record.Numbers = std::move(Numbers);
  return record;
}

// The volume (mount point) Folder lies on, upper case; empty when the system cannot tell.
std::string VolumeOf(const std::string& Folder) {
  // The trailing backslash is added and the text is upper-cased, so two folders on one volume give
  // equal strings and can share a map entry.
  char volume[MAX_PATH + 1] = {};
  if (!GetVolumePathNameA(Folder.c_str(), volume, sizeof volume)) return std::string();
  return Upper(IncludeTrailingBackslash(volume));
}

// Deletes the file or empty folder at Path when it is there; false with Error set when
// it stays.
bool DeleteIfThere(const std::string& Path, DWORD& Error) {
  // A path that is not there counts as deleted: the result is true, with Error holding the
  // not-found code.
  const DWORD attributes = GetFileAttributesA(Path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    Error = GetLastError();
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
  }
  // A read-only file or folder cannot be deleted until that attribute is cleared.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(Path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  const bool gone =
      (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(Path.c_str()) : DeleteFileA(Path.c_str());
  if (gone) return true;
  Error = GetLastError();
  return false;
}

// Whether the entry now at a path is the file Id (read without following a link).
bool IsFile(const TOpenedEntry& Entry, const std::string& Id) {
  // An empty Id never matches, so an entry whose identity was never learnt is never taken for the
  // run's file.
  return Entry.Opened() && !Entry.IsFolder() && !Id.empty() && Entry.Id() == Id;
}

}  // namespace

// --- beginning, resuming, recording ----------------------------------------------------

TInstallRunJournal::TInstallRunJournal(TRunAnchor Anchor) : FAnchor(std::move(Anchor)) {}

TInstallRunJournal::~TInstallRunJournal() = default;

// Makes the anchor, creates the record file, records the Begin record and a snapshot of the
// uninstall key, and flushes, in that order. If any step throws, the file, folder and anchor made
// so far are removed before rethrowing, so a failed beginning leaves nothing for a later start to
// take back.
std::unique_ptr<TInstallRunJournal> TInstallRunJournal::Begin(const std::string& UninstallKey) {
  TRunAnchor anchor = AnchorNewRun();
  std::unique_ptr<TInstallRunJournal> journal(new TInstallRunJournal(anchor));
  try {
    journal->FFile = TRunRecordFile::Create(anchor.Record);
    journal->FUninstallKey = UninstallKey;
    journal->Record(Make(K::Begin, {UninstallKey}));
    // The snapshot is taken before the run touches the uninstall key, up to kUninstallKeyDepth
    // levels deep; RestoreUninstallKey puts it back on undo.
    TSavedRegistryKey before(HKEY_LOCAL_MACHINE, UninstallKey, true, kUninstallKeyDepth);
    TRunRecord saved = Make(K::UninstallKey, {NameBytes(before.Path())}, {before.Flags()});
    saved.Tree = before.Tree();
    journal->Record(std::move(saved));
    journal->FUninstallKeyBefore = std::move(before);
    journal->FUninstallKeyPending = true;
    // The beginning is on the disk itself before the first change.
    journal->FFile->Flush();
  } catch (...) {
    if (journal->FFile) journal->FFile->Delete();
    RemoveDirectoryA(anchor.Folder.c_str());
    RemoveRunAnchor(anchor.Name);
    throw;
  }
  return journal;
}

// A record that does not open with Begin gives nullptr; TakeBack then treats the run as having
// changed nothing.
std::unique_ptr<TInstallRunJournal> TInstallRunJournal::Resume(const TRunAnchor& Anchor,
                                                               const std::vector<TRunRecord>& Records,
                                                               std::unique_ptr<TRunRecordFile> File) {
  if (Records.empty() || Records.front().Kind != K::Begin) return nullptr;
  std::unique_ptr<TInstallRunJournal> journal(new TInstallRunJournal(Anchor));
  // Replaying every record through Apply yields the same lists and Pending state the run held when
  // it stopped. The journal then owns the open file, and further records append to it.
  for (const TRunRecord& record : Records) journal->Apply(record);
  journal->FFile = std::move(File);
  return journal;
}

void TInstallRunJournal::Record(TRunRecord Record) {
  // Every note method calls this before updating its list. If the append throws, the list stays as
  // it was and the change is not made.
  if (!FFile) throw IERunRecord("Setup cannot record what it is about to do in %s", FAnchor.Record);
  FFile->Append(Record);
}

// Each case mirrors the in-memory step of the note method that wrote the record kind, so replaying
// a file rebuilds what the run knew.
void TInstallRunJournal::Apply(const TRunRecord& R) {
  const auto& f = R.Fields;
  const auto number = [&](size_t i) { return i < R.Numbers.size() ? R.Numbers[i] : 0u; };
  switch (R.Kind) {
    case K::Begin:
      FUninstallKey = f[0];
      break;
    case K::UninstallKey:
      FUninstallKeyBefore =
          TSavedRegistryKey::Recorded(HKEY_LOCAL_MACHINE, NameOfBytes(f[0]), static_cast<uint8_t>(number(0)), R.Tree);
      FUninstallKeyPending = true;
      break;
    case K::RunFolder:
      FRunFolders.push_back(f[0]);
      break;
    case K::Scratch:
      FScratch.push_back(f[0]);
      break;
    case K::ScratchTaken:
      FTaken.insert(Upper(f[0]));
      break;
    case K::Placing:
      FPlaced.push_back({f[0], f[1]});
      break;
    // A refusal removes the matching Placing entry, so undo never deletes that file.
    case K::PlaceRefused:
      // The file there is someone else's (or the target of a replacement).
      std::erase_if(FPlaced, [&](const TPlaced& placed) { return placed.Path == f[0] && placed.Id == f[1]; });
      break;
    case K::Placed:
      for (TPlaced& placed : FPlaced)
        if (placed.Path == f[0] && placed.Id == f[1]) placed.Confirmed = true;
      break;
    // The fields are, in order, the target, the new file's identity, the old file's identity and
    // the name the old file is kept under.
    case K::Replacing:
      FReplaced.push_back({f[0], f[1], f[2], f[3]});
      break;
    case K::AsideReady:
      // Every replacement that uses this second name is marked ready, with the identity the kept
      // file has there.
      for (TReplaced& replaced : FReplaced)
        if (replaced.Aside == f[0]) {
          replaced.Ready = true;
          replaced.AsideId = f[1];
        }
      break;
    case K::FolderPlacing:
      FFolders.push_back({f[0], f[1], true, true});
      break;
    case K::KeyLevel:
      FKeyLevels.push_back({static_cast<int>(number(0)), NameOfBytes(f[0])});
      break;
    // The numbers are the root, the state before the run and the value's type; the data is kept as
    // raw bytes.
    case K::ValueBefore: {
      TValueNote note{static_cast<int>(number(0)), NameOfBytes(f[0]), NameOfBytes(f[1])};
      note.State = static_cast<TValueState>(number(1));
      note.Before = {f[1], number(2), f[2]};
      FValues.push_back(std::move(note));
      break;
    }
    case K::ValueWritten:
      // Only notes that match on root, key and name take the written value; a value whose write
      // was never read back keeps no Written.
      for (TValueNote& note : FValues)
        if (note.Root == static_cast<int>(number(0)) && note.Key == NameOfBytes(f[0]) && note.Name == NameOfBytes(f[1]))
          note.Written = TRegistryTree::TValue{f[1], number(1), f[2]};
      break;
    case K::SharedCount:
      FCounts.push_back({f[0], static_cast<TValueState>(number(0)), number(1)});
      break;
    case K::KeySaved:
    case K::KeyMade: {
      const int root = static_cast<int>(number(0));
      // NoteKeyCreated records only the root number, so a made key gets fixed flags and an empty
      // tree here instead of recorded ones.
      const uint8_t flags = R.Kind == K::KeyMade ? kKeyDeep | kKeySavedWhole : static_cast<uint8_t>(number(1));
      FSavedKeys.push_back({root, TSavedRegistryKey::Recorded(RootKeyFromIndex(root), NameOfBytes(f[0]), flags,
                                                              R.Kind == K::KeyMade ? TRegistryTree() : R.Tree)});
      break;
    }
    case K::RestartMove:
      FRestartMoves.push_back({f[0], f[1]});
      break;
    case K::WininitRename:
      FWininitLines.push_back({f[0], f[1], f[2]});
      break;
    case K::Committed:
      FCommitted = true;
      break;
  }
}

// --- the run's own files -----------------------------------------------------------------

const TInstallRunJournal::TScratchPlace& TInstallRunJournal::ScratchPlaceFor(const std::string& Folder) {
  // Scratch names for a folder must lie on the same volume as the folder, so the later move into
  // place is a rename. Results are cached per folder and per volume. For example, "D:\App\" on a
  // volume other than the temporary folder's gives "D:\QxRun.<name>\" as its place, shared by
  // every folder on D:.
  const std::string folder = IncludeTrailingBackslash(Folder);
  const std::string key = Upper(folder);
  if (auto found = FPlacesByFolder.find(key); found != FPlacesByFolder.end()) return found->second;
  // The run folder of the folder's volume: the run's own folder on the volume of the
  // temporary folder, a folder of its own in the root of any other; where none can be
  // made, the folder itself.
  const std::string volume = VolumeOf(folder);
  // Apart set means names go among the folder's own files; this place is the fallback when the
  // volume cannot be told.
  TScratchPlace place{folder, true};
  if (!volume.empty()) {
    auto known = FPlacesByVolume.find(volume);
    if (known == FPlacesByVolume.end()) {
      TScratchPlace made{folder, true};
      if (volume == VolumeOf(FAnchor.Folder)) {
        made = {IncludeTrailingBackslash(FAnchor.Folder), false};
      } else {
        const std::string runFolder = volume + "QxRun." + FAnchor.Name;
        // The run folder is recorded before it is created, so a run that dies in between still
        // removes it later.
        Record(Make(K::RunFolder, {runFolder}));
        FRunFolders.push_back(runFolder);
        if (CreateDirectoryA(runFolder.c_str(), nullptr) || FolderExists(runFolder)) {
          SetFileAttributesA(runFolder.c_str(), FILE_ATTRIBUTE_HIDDEN);
          made = {IncludeTrailingBackslash(runFolder), false};
        }
      }
      known = FPlacesByVolume.emplace(volume, made).first;
    }
    // When the volume's run folder could not be made, the volume entry is itself apart, and each
    // folder there then gets its own names.
    if (!known->second.Apart) place = known->second;
  }
  return FPlacesByFolder.emplace(key, place).first->second;
}

// Numbers count up from 0 per place folder. Outside an apart place, names fall into numbered
// subfolders of kNamesPerSubfolder each; for example, number 130 with ".tmp" gives
// "<folder>2\130.tmp".
std::string TInstallRunJournal::NextScratchIn(const TScratchPlace& Place, const std::string& Extension) {
  uint32_t& next = FNextNumber[Upper(Place.Folder)];
  const uint32_t number = next++;
  char name[64];
  if (Place.Apart) {
    // Among the folder's own files: the run's name makes the name the run's.
    std::snprintf(name, sizeof name, "qx%s-%u", FAnchor.Name.c_str(), static_cast<unsigned>(number));
    return Place.Folder + name + Extension;
  }
  const std::string subfolder = Place.Folder + std::to_string(number / kNamesPerSubfolder);
  // The first number of each subfolder records and creates that subfolder before any name in it is
  // handed out.
  if (number % kNamesPerSubfolder == 0) {
    Record(Make(K::RunFolder, {subfolder}));
    FRunFolders.push_back(subfolder);
    CreateDirectoryA(subfolder.c_str(), nullptr);
  }
  std::snprintf(name, sizeof name, "\\%u", static_cast<unsigned>(number));
  return subfolder + name + Extension;
}

// The name is recorded before it is returned, so RemoveOwnFiles deletes whatever ends up there,
// unless it is later marked taken.
std::string TInstallRunJournal::NewScratchName(const std::string& Folder, const std::string& Extension) {
  const std::string name = NextScratchIn(ScratchPlaceFor(Folder), Extension);
  Record(Make(K::Scratch, {name}));
  FScratch.push_back(name);
  return name;
}

// The name turned out to hold someone else's entry; the taken set keeps RemoveOwnFiles and
// RestoreReplacedFiles away from it.
void TInstallRunJournal::ScratchTaken(const std::string& Name) {
  Record(Make(K::ScratchTaken, {Name}));
  FTaken.insert(Upper(Name));
}

// Overrides the cached place for the folder, so later scratch names go among its own files; used
// after a move between volumes failed.
void TInstallRunJournal::ScratchApartFrom(const std::string& Folder) {
  const std::string folder = IncludeTrailingBackslash(Folder);
  FPlacesByFolder[Upper(folder)] = TScratchPlace{folder, true};
}

// Recorded before the file is moved to Target; Placed confirms the move and PlacingRefused drops
// the entry.
void TInstallRunJournal::Placing(const std::string& Target, const std::string& Id) {
  Record(Make(K::Placing, {Target, Id}));
  FPlaced.push_back({Target, Id});
}

void TInstallRunJournal::PlacingRefused(const std::string& Target, const std::string& Id) {
  Record(Make(K::PlaceRefused, {Target, Id}));
  std::erase_if(FPlaced, [&](const TPlaced& placed) { return placed.Path == Target && placed.Id == Id; });
}

void TInstallRunJournal::Placed(const std::string& Target, const std::string& Id) {
  Record(Make(K::Placed, {Target, Id}));
  for (TPlaced& placed : FPlaced)
    if (placed.Path == Target && placed.Id == Id) placed.Confirmed = true;
}

void TInstallRunJournal::Replacing(const std::string& Target, const std::string& Id, const std::string& OldId,
                                   const std::string& Aside) {
  Record(Make(K::Replacing, {Target, Id, OldId, Aside}));
  FReplaced.push_back({Target, Id, OldId, Aside});
}

void TInstallRunJournal::AsideReady(const std::string& Aside, const std::string& AsideId) {
  Record(Make(K::AsideReady, {Aside, AsideId}));
  for (TReplaced& replaced : FReplaced)
    if (replaced.Aside == Aside) {
      replaced.Ready = true;
      replaced.AsideId = AsideId;
    }
}

// Makes the folder under a scratch name in the parent and then renames it to Level. The identity
// of a folder the run made is thus on record before the folder appears at Level. The result is
// whether Level exists as a folder when the step ends, made by the run or not.
bool TInstallRunJournal::MakeFolderLevel(const std::string& Level) {
  const std::string parent = ExtractFilePath(Level);
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string scratch = NewScratchName(parent, ".dir");
    if (!CreateDirectoryA(scratch.c_str(), nullptr)) {
      const DWORD error = GetLastError();
      // Any failure other than a name clash ends the attempts; a name clash marks the scratch name
      // taken and tries the next one.
      if (error != ERROR_ALREADY_EXISTS) return FolderExists(Level);
      ScratchTaken(scratch);
      continue;
    }
    const std::string id = TOpenedEntry(scratch).Id();
    // Recorded before the move, so a run that dies during the move can still recognise the folder
    // by identity.
    Record(Make(K::FolderPlacing, {Level, id}));
    FFolders.push_back({Level, id, true, true});
    if (MoveFileA(scratch.c_str(), Level.c_str())) return true;
    const DWORD error = GetLastError();
    RemoveDirectoryA(scratch.c_str());
    // The scratch place was on another volume; names now go into the parent itself, and the level
    // is tried again.
    if (error == ERROR_NOT_SAME_DEVICE) {
      ScratchApartFrom(parent);
      continue;
    }
    // Someone made it meanwhile: it is theirs, and serves.
    return FolderExists(Level);
  }
  // After 64 attempts the level counts as made only if it exists.
  return FolderExists(Level);
}

bool TInstallRunJournal::MakeFolder(const std::string& Folder) {
  // The missing levels, the deepest first.
  std::vector<std::string> missing;
  // Walks up from the deepest level until a level exists or the drive ("C:") is reached. It also
  // stops when the parent is not shorter, which ends the walk at a root. For example, "C:\A\B\"
  // with C:\A existing gives only "C:\A\B".
  for (std::string level = RemoveTrailingBackslash(Folder); !level.empty() && level.back() != ':';) {
    if (FolderExists(level)) break;
    missing.push_back(level);
    const std::string parent = RemoveTrailingBackslash(ExtractFilePath(level));
    if (parent.size() >= level.size()) break;
    level = parent;
  }
  // Levels are made shallowest first, since each needs its parent; the first failure stops the
  // rest.
  for (auto level = missing.rbegin(); level != missing.rend(); ++level)
    if (!MakeFolderLevel(*level)) return false;
  return true;
}

// --- registry --------------------------------------------------------------------

void TInstallRunJournal::NoteRegistryKey(int Root, const std::string& Key) {
  // Called before the key is opened with creation, so the levels noted are exactly those the open
  // is about to make. For example, "\SOFTWARE\Co\Prod" with SOFTWARE present notes "SOFTWARE\Co"
  // and then "SOFTWARE\Co\Prod".
  std::vector<std::wstring> missing;
  for (std::string level = fw::AnsiFromWide(RelativeKey(Key)); !level.empty() && RegistryKeyMissing(Root, level);) {
    missing.push_back(fw::WideFromAnsi(level));
    const size_t slash = level.rfind('\\');
    level = slash == std::string::npos ? std::string() : level.substr(0, slash);
  }
  // Recording runs shallowest first, so RemoveKeyLevels, which runs in reverse, deletes children
  // before parents; a level noted earlier in the run is not noted twice.
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (std::any_of(FKeyLevels.begin(), FKeyLevels.end(),
                    [&](const TKeyLevel& made) { return made.Root == Root && SameKey(made.Key, *level); }))
      continue;
    Record(Make(K::KeyLevel, {NameBytes(*level)}, {static_cast<uint32_t>(Root)}));
    FKeyLevels.push_back({Root, *level});
  }
}

// Only the first note of a value in a run counts, so undo puts back what was there before the
// run's first write, not a value the run itself wrote.
void TInstallRunJournal::NoteValueBefore(int Root, const std::string& Key, const std::string& Name) {
  const std::wstring key = RelativeKey(Key), name = fw::WideFromAnsi(Name);
  for (const TValueNote& noted : FValues)
    if (noted.Root == Root && SameKey(noted.Key, key) && SameKey(noted.Name, name)) return;
  TValueNote note{Root, key, name};
  TRegistryTree::TValue value;
  // An unreadable value is recorded as such with no data; RestoreValues then leaves it alone.
  switch (ReadRegistryValue(RootKeyFromIndex(Root), key, name, value)) {
    case TValueRead::Missing:
      note.State = TValueState::Missing;
      break;
    case TValueRead::Read:
      note.State = TValueState::Present;
      note.Before = value;
      break;
    case TValueRead::Unreadable:
      note.State = TValueState::Unreadable;
      break;
  }
  Record(Make(K::ValueBefore, {NameBytes(key), NameBytes(name), note.Before.Data},
              {static_cast<uint32_t>(Root), static_cast<uint32_t>(note.State), note.Before.Type}));
  FValues.push_back(std::move(note));
}

// Reads back what the write left, so undo can later tell whether someone else changed the value
// since. When it cannot be read, nothing is recorded and no Written is kept.
void TInstallRunJournal::NoteValueWritten(int Root, const std::string& Key, const std::string& Name) {
  const std::wstring key = RelativeKey(Key), name = fw::WideFromAnsi(Name);
  for (TValueNote& noted : FValues) {
    if (noted.Root != Root || !SameKey(noted.Key, key) || !SameKey(noted.Name, name)) continue;
    TRegistryTree::TValue value;
    if (ReadRegistryValue(RootKeyFromIndex(Root), key, name, value) != TValueRead::Read) return;
    Record(Make(K::ValueWritten, {NameBytes(noted.Key), NameBytes(noted.Name), value.Data},
                {static_cast<uint32_t>(Root), value.Type}));
    noted.Written = std::move(value);
    return;
  }
}

// The first note per name wins; a count that was not there is kept as Missing with 0.
void TInstallRunJournal::NoteSharedCount(const std::string& Name, std::optional<uint32_t> Before) {
  for (const TCountNote& noted : FCounts)
    if (fw::SameText(noted.Name, Name)) return;
  const TValueState state = Before ? TValueState::Present : TValueState::Missing;
  Record(Make(K::SharedCount, {Name}, {static_cast<uint32_t>(state), Before.value_or(0)}));
  FCounts.push_back({Name, state, Before.value_or(0)});
}

TInstallRunJournal::TSavedKey* TInstallRunJournal::FindSavedKey(int Root, const std::wstring& Key) {
  for (TSavedKey& saved : FSavedKeys)
    if (saved.Root == Root && SameKey(saved.Key.Path(), Key)) return &saved;
  return nullptr;
}

// One snapshot per key in a run, taken before the first change to it, so undo restores the key as
// it was before the run.
void TInstallRunJournal::NoteKeyBefore(int Root, const std::string& Key, bool Deep) {
  if (FindSavedKey(Root, RelativeKey(Key)) != nullptr) return;
  TSavedRegistryKey saved(RootKeyFromIndex(Root), fw::AnsiFromWide(RelativeKey(Key)), Deep);
  TRunRecord record = Make(K::KeySaved, {NameBytes(saved.Path())}, {static_cast<uint32_t>(Root), saved.Flags()});
  record.Tree = saved.Tree();
  Record(std::move(record));
  FSavedKeys.push_back({Root, std::move(saved)});
}

// Records that the key was absent; a key already snapshotted keeps its earlier record.
void TInstallRunJournal::NoteKeyCreated(int Root, const std::string& Key) {
  if (FindSavedKey(Root, RelativeKey(Key)) != nullptr) return;
  TSavedRegistryKey made = TSavedRegistryKey::Missing(RootKeyFromIndex(Root), fw::AnsiFromWide(RelativeKey(Key)));
  Record(Make(K::KeyMade, {NameBytes(made.Path())}, {static_cast<uint32_t>(Root)}));
  FSavedKeys.push_back({Root, std::move(made)});
}

// Noted so that undo can call off the move before the restart does it.
void TInstallRunJournal::NoteRestartMove(const std::string& From, const std::string& To) {
  Record(Make(K::RestartMove, {From, To}));
  FRestartMoves.push_back({From, To});
}

void TInstallRunJournal::NoteWininitRename(const std::string& Ini, const std::string& Target,
                                           const std::string& NewFile) {
  Record(Make(K::WininitRename, {Ini, Target, NewFile}));
  FWininitLines.push_back({Ini, Target, NewFile});
}

// --- the end of the run ------------------------------------------------------------

std::vector<std::string> TInstallRunJournal::Undo() {
  std::vector<std::string> report;
  if (!FCommitted) {
    RestoreSavedKeys(report);
    RestoreValues(report);
    RemoveKeyLevels(report);
    RestoreSharedCounts(report);
    CancelRestartWork(report);
    RestoreReplacedFiles(report);
    RemovePlacedFiles(report);
    RemoveMadeFolders(report);
    RestoreUninstallKey(report);
  }
  RemoveOwnFiles(&report);
  Settle();
  return report;
}

// Committed is recorded before any cleanup, so a run that dies afterwards is settled instead of
// undone.
void TInstallRunJournal::Complete() {
  if (!FCommitted) {
    Record(Make(K::Committed, {}));
    FCommitted = true;
  }
  RemoveOwnFiles(nullptr);
  Settle();
}

// Newest snapshot first, so a key saved later, inside one saved earlier, is put back before its
// parent.
void TInstallRunJournal::RestoreSavedKeys(std::vector<std::string>& Report) {
  for (auto saved = FSavedKeys.rbegin(); saved != FSavedKeys.rend(); ++saved) {
    if (!saved->Pending) continue;
    if (saved->Key.Restore()) {
      saved->Pending = false;
      continue;
    }
    const std::string text = "the registry key " + KeyText(saved->Root, saved->Key.Path()) + " (not put back as it was";
    // A key that could not be read whole was never saved whole; it is reported once and not
    // retried.
    if (!saved->Key.Saved()) {
      // What could not be read whole before stays as it is.
      saved->Pending = false;
      Report.push_back(text + ")");
    } else {
      Report.push_back(text + kRetried + ")");
    }
  }
}

void TInstallRunJournal::RestoreValues(std::vector<std::string>& Report) {
  for (auto value = FValues.rbegin(); value != FValues.rend(); ++value) {
    if (!value->Pending) continue;
    const std::string text = "the value " + fw::AnsiFromWide(value->Name) + " of " + KeyText(value->Root, value->Key);
    const HKEY root = RootKeyFromIndex(value->Root);
    TRegistryTree::TValue now;
    const TValueRead read = ReadRegistryValue(root, value->Key, value->Name, now);
    // A value that was missing is back when it reads as missing; one that was present is back when
    // it reads back equal to the saved data.
    const bool asBefore = value->State == TValueState::Missing ? read == TValueRead::Missing
                                                               : read == TValueRead::Read && now == value->Before;
    if (value->State == TValueState::Unreadable || asBefore) {
      // Nothing was saved to put back, or it is back already.
      value->Pending = false;
      continue;
    }
    // When the value no longer holds what the run wrote, someone else changed it since, and it is
    // left as it is.
    if (value->Written && !(read == TValueRead::Read && now == *value->Written)) {
      value->Pending = false;
      Report.push_back(text + " (it no longer holds what the installation wrote)");
      continue;
    }
    fw::TRegKeyHandle key = OpenKeyNotFollowing(root, value->Key, KEY_SET_VALUE);
    // A key that cannot be opened counts as not found. For a value that was missing, that already
    // means it is as before.
    LONG result = key ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    if (key)
      result = value->State == TValueState::Present
                   ? RegSetValueExW(key.Get(), value->Name.c_str(), 0, value->Before.Type,
                                    reinterpret_cast<const BYTE*>(value->Before.Data.data()),
                                    static_cast<DWORD>(value->Before.Data.size()))
                   : RegDeleteValueW(key.Get(), value->Name.c_str());
    if (result == ERROR_SUCCESS || (value->State == TValueState::Missing && result == ERROR_FILE_NOT_FOUND)) {
      value->Pending = false;
      continue;
    }
    Report.push_back(text + " (" + Reason(static_cast<DWORD>(result)) + kRetried + ")");
  }
}

// Removes only a level that is still reached without links, is not itself a link and is empty;
// anything else is dropped without a report.
void TInstallRunJournal::RemoveKeyLevels(std::vector<std::string>& Report) {
  // Children were noted after their parents: the deepest go first.
  for (auto level = FKeyLevels.rbegin(); level != FKeyLevels.rend(); ++level) {
    if (!level->Pending) continue;
    TReachedKey reached = OpenKeyWithoutLinks(RootKeyFromIndex(level->Root), level->Key, KEY_READ | DELETE);
    // A key that is gone, or is a link now, or holds what the run did not write is none of
    // the run's to remove.
    if (reached.Reach != TKeyReach::Opened || IsRegistryLink(reached.Key.Get()) || !IsEmptyKey(reached.Key.Get())) {
      level->Pending = false;
      continue;
    }
    LONG error = ERROR_SUCCESS;
    if (DeleteOpenedKey(reached.Key.Get(), error)) {
      level->Pending = false;
      continue;
    }
    Report.push_back("the registry key " + KeyText(level->Root, level->Key) + " (" + Reason(static_cast<DWORD>(error)) +
                     kRetried + ")");
  }
}

void TInstallRunJournal::RestoreSharedCounts(std::vector<std::string>& Report) {
  // Returns before opening the shared-count key when no count is pending.
  if (std::none_of(FCounts.begin(), FCounts.end(), [](const TCountNote& count) { return count.Pending; })) return;
  fw::TRegKeyHandle counts;
  // The key path constant is passed from its second character, since RegOpenKeyEx takes a path
  // below the root handle.
  LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDLLsKey + 1, 0, KEY_SET_VALUE, counts.Put());
  for (TCountNote& count : FCounts) {
    if (!count.Pending) continue;
    // When the key cannot be opened, each pending count takes that error. The exception is a count
    // that was missing with the key itself gone, which is already as before.
    LONG result = opened;
    if (opened == ERROR_SUCCESS) {
      if (count.State == TValueState::Present) {
        DWORD value = count.Count;
        result = RegSetValueExA(counts.Get(), count.Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof value);
      } else {
        result = RegDeleteValueA(counts.Get(), count.Name.c_str());
        if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
      }
    } else if (count.State == TValueState::Missing && opened == ERROR_FILE_NOT_FOUND) {
      result = ERROR_SUCCESS;
    }
    if (result == ERROR_SUCCESS) {
      count.Pending = false;
      continue;
    }
    Report.push_back("the shared count of " + count.Name + " (" + Reason(static_cast<DWORD>(result)) + kRetried + ")");
  }
}

// Newest first, for restart moves and then for wininit lines; each one not called off stays
// pending and is reported.
void TInstallRunJournal::CancelRestartWork(std::vector<std::string>& Report) {
  for (auto move = FRestartMoves.rbegin(); move != FRestartMoves.rend(); ++move) {
    if (!move->Pending) continue;
    uint32_t error = ERROR_SUCCESS;
    if (CancelRestartMove(move->From, error)) {
      move->Pending = false;
      continue;
    }
    Report.push_back("the move of " + move->From + " over " + move->To + " at the next restart (" + Reason(error) +
                     kRetried + ")");
  }
  for (auto line = FWininitLines.rbegin(); line != FWininitLines.rend(); ++line) {
    if (!line->Pending) continue;
    if (CancelWininitRename(line->Ini, line->Target, line->NewFile)) {
      line->Pending = false;
      continue;
    }
    Report.push_back("the line " + line->Target + "=" + line->NewFile + " of " + line->Ini + " (" +
                     Reason(GetLastError()) + kRetried + ")");
  }
}

namespace {

// Moves the earlier file of a target that changed since the run replaced it out of the
// run's folder to a free name beside the target ("<name>.old", "<name>.old2", ...): it is
// no longer the run's to remove, and the user finds it there. Its path, or Aside itself
// when it cannot move.
std::string KeepBesideTarget(const std::string& Aside, const std::string& Target) {
  // Tries "<target>.old", then "<target>.old2" up to "<target>.old99". Any error other than a name
  // clash stops the search.
  for (int n = 1; n <= 99; ++n) {
    const std::string name = Target + ".old" + (n > 1 ? std::to_string(n) : std::string());
    if (MoveFileExA(Aside.c_str(), name.c_str(), 0)) return name;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  return Aside;
}

}  // namespace

// Walks replacements newest first. A target replaced twice, first N1 over O and then N2 over N1,
// gets its kept N1 back first; the map then records that the target holds the kept copy standing
// for N1. The earlier replacement, whose Id is N1, therefore still sees its own file and puts O
// back.
void TInstallRunJournal::RestoreReplacedFiles(std::vector<std::string>& Report) {
  // The last replacement first: a target replaced twice gets its first file back last.
  // What a target holds once an earlier file is given back: the file given back (a copy
  // has an identity of its own) stands for the old file it was.
  struct TGivenBack {
    std::string Now, StandsFor;
  };
  std::map<std::string, TGivenBack> givenBack;
  for (auto replaced = FReplaced.rbegin(); replaced != FReplaced.rend(); ++replaced) {
    if (!replaced->Pending) continue;
    // The second name belonged to someone else when it was recorded, so no earlier file lies
    // there.
    if (FTaken.count(Upper(replaced->Aside)) > 0) {
      replaced->Pending = false;  // the second name was someone else's: nothing was kept there
      continue;
    }
    bool isNew = false, isOld = false, missing = false;
    DWORD attributes = 0;
    std::string nowId;
    {
      TOpenedEntry now(replaced->Target);
      const auto back = givenBack.find(Upper(replaced->Target));
      isNew = IsFile(now, replaced->Id) ||
              (back != givenBack.end() && back->second.StandsFor == replaced->Id && IsFile(now, back->second.Now));
      // The target holds the earlier file either under its old identity or as the kept copy.
      isOld = IsFile(now, replaced->OldId) || IsFile(now, replaced->AsideId);
      missing = now.Missing();
      attributes = now.Attributes();
      if (now.Opened()) nowId = now.Id();
    }
    // The target's identity is remembered as standing for the old file, so an earlier replacement
    // of the same target can still match.
    if (isOld && !isNew) {
      // It was never replaced, or it was given back already: the second name goes with
      // the run's own files.
      givenBack[Upper(replaced->Target)] = {nowId, replaced->OldId};
      replaced->Pending = false;
      continue;
    }
    // The earlier file counts as kept only when its move aside was confirmed and something still
    // exists under the second name.
    const bool kept = replaced->Ready && GetFileAttributesA(replaced->Aside.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Neither the new file nor missing means someone else's file is at the target now. The earlier
    // file is moved beside it, and KeepAside stays set when it cannot move, so RemoveOwnFiles
    // leaves it.
    if (!isNew && !missing) {
      replaced->Pending = false;
      if (!kept) {
        Report.push_back(replaced->Target + " (no longer the file the installation wrote)");
        continue;
      }
      const std::string earlier = KeepBesideTarget(replaced->Aside, replaced->Target);
      replaced->KeepAside = earlier == replaced->Aside;
      Report.push_back(replaced->Target + " (no longer the file the installation wrote; the earlier file stays as " +
                       earlier + ")");
      continue;
    }
    // The target still holds the run's file, or is missing, but there is no earlier file to put
    // back.
    if (!kept) {
      replaced->Pending = false;
      Report.push_back(replaced->Target + " (its earlier file was not kept)");
      continue;
    }
    // Attributes the run gave it do not keep the earlier file out.
    if (isNew && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(replaced->Target.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // The move replaces the run's file with the kept one; the map then records the kept file's
    // identity as standing for the old one.
    if (MoveFileExA(replaced->Aside.c_str(), replaced->Target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      givenBack[Upper(replaced->Target)] = {replaced->AsideId, replaced->OldId};
      replaced->Pending = false;
      continue;
    }
    Report.push_back(replaced->Target + " (" + Reason(GetLastError()) + kRetried + ")");
  }
}

// Newest first. A file is deleted only while the path still holds the file with the recorded
// identity.
void TInstallRunJournal::RemovePlacedFiles(std::vector<std::string>& Report) {
  for (auto made = FPlaced.rbegin(); made != FPlaced.rend(); ++made) {
    if (!made->Pending) continue;
    TOpenedEntry entry(made->Path);
    if (entry.Missing()) {
      made->Pending = false;
      continue;
    }
    // A path that exists but cannot be opened stays pending and is retried at the next start.
    if (!entry.Opened()) {
      Report.push_back(made->Path + " (" + Reason(entry.Error()) + kRetried + ")");
      continue;
    }
    if (!IsFile(entry, made->Id)) {
      // A file that never took the name (the run died before it learnt that the name was
      // taken) is none of the run's; one that took it and is another now changed since.
      made->Pending = false;
      if (made->Confirmed) Report.push_back(made->Path + " (no longer the file the installation made; kept)");
      continue;
    }
    DWORD error = 0;
    if (entry.Delete(error)) {
      made->Pending = false;
      continue;
    }
    Report.push_back(made->Path + " (" + Reason(error) + kRetried + ")");
  }
}

void TInstallRunJournal::RemoveMadeFolders(std::vector<std::string>& Report) {
  // Checked once before the loop. A folder that is not empty while run files are still pending may
  // empty later, so it stays pending.
  const bool filesPending =
      std::any_of(FPlaced.begin(), FPlaced.end(), [](const TPlaced& f) { return f.Pending; }) ||
      std::any_of(FReplaced.begin(), FReplaced.end(), [](const TReplaced& r) { return r.Pending; });
  // Children were made after their parents: the deepest go first, each once empty.
  for (auto made = FFolders.rbegin(); made != FFolders.rend(); ++made) {
    if (!made->Pending) continue;
    TOpenedEntry entry(made->Path);
    if (entry.Missing()) {
      made->Pending = false;
      continue;
    }
    // A path that is no longer the very folder the run made, by identity and not as a link, is
    // kept and reported.
    if (!entry.Opened() || !entry.IsFolder() || entry.IsLink() || entry.Id() != made->Id) {
      made->Pending = false;
      Report.push_back(made->Path + " (no longer the folder the installation made; kept)");
      continue;
    }
    DWORD error = 0;
    if (entry.Delete(error)) {
      made->Pending = false;
      continue;
    }
    // A folder holding what is not the run's stays with it; one that holds what the run
    // could not remove yet goes when that does.
    if (error == ERROR_DIR_NOT_EMPTY && !filesPending) {
      made->Pending = false;
      continue;
    }
    if (error != ERROR_DIR_NOT_EMPTY) Report.push_back(made->Path + " (" + Reason(error) + kRetried + ")");
  }
}

// Runs last in Undo, after every other change under the key has been undone.
void TInstallRunJournal::RestoreUninstallKey(std::vector<std::string>& Report) {
  if (!FUninstallKeyPending || !FUninstallKeyBefore) return;
  if (FUninstallKeyBefore->Restore()) {
    FUninstallKeyPending = false;
    return;
  }
  const std::string text =
      "the uninstall entry HKEY_LOCAL_MACHINE\\" + FUninstallKeyBefore->PathText() + " (not put back as it was";
  if (!FUninstallKeyBefore->Saved()) {
    FUninstallKeyPending = false;
    Report.push_back(text + ")");
  } else {
    Report.push_back(text + kRetried + ")");
  }
}

// Deletes the run's scratch names and folders. Report is null after Complete, where nothing is
// reported.
void TInstallRunJournal::RemoveOwnFiles(std::vector<std::string>* Report) {
  // After a good end the second names of the replaced files go too; after an undo those
  // that were given back are gone already, and a kept one stays where the report says.
  std::set<std::string> kept;
  for (const TReplaced& replaced : FReplaced)
    if (replaced.KeepAside || (!FCommitted && replaced.Pending)) kept.insert(Upper(replaced.Aside));
  std::vector<std::string> left;
  for (const std::string& name : FScratch) {
    // Taken and kept names are skipped and dropped from the list; only names that failed to delete
    // stay for the next start.
    if (FTaken.count(Upper(name)) > 0 || kept.count(Upper(name)) > 0) continue;
    DWORD error = ERROR_SUCCESS;
    if (DeleteIfThere(name, error)) continue;
    left.push_back(name);
    if (Report != nullptr) Report->push_back(name + " (" + Reason(error) + kRetried + ")");
  }
  FScratch = std::move(left);
  if (FCommitted) {
    FReplaced.clear();
  } else {
    std::erase_if(FReplaced, [](const TReplaced& replaced) { return !replaced.Pending; });
  }
  // The run's folders, those inside first, each once empty; a kept earlier file keeps its.
  std::vector<std::string> folders;
  for (auto folder = FRunFolders.rbegin(); folder != FRunFolders.rend(); ++folder)
    if (!RemoveDirectoryA(folder->c_str())) {
      const DWORD error = GetLastError();
      // Folders that failed for a reason other than being gone stay, in their first order, for the
      // next start.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) folders.insert(folders.begin(), *folder);
    }
  FRunFolders = std::move(folders);
}

// Rebuilds a record file holding only what is still pending, using the same record kinds Apply
// reads. Resume from it therefore gives the same state. Scratch names, run folders and
// replacements are written whole, as RemoveOwnFiles has already trimmed them.
std::vector<TRunRecord> TInstallRunJournal::PendingRecords() const {
  std::vector<TRunRecord> records;
  records.push_back(Make(K::Begin, {FUninstallKey}));
  if (FUninstallKeyPending && FUninstallKeyBefore) {
    TRunRecord saved = Make(K::UninstallKey, {NameBytes(FUninstallKeyBefore->Path())}, {FUninstallKeyBefore->Flags()});
    saved.Tree = FUninstallKeyBefore->Tree();
    records.push_back(std::move(saved));
  }
  for (const std::string& folder : FRunFolders) records.push_back(Make(K::RunFolder, {folder}));
  for (const std::string& name : FScratch) records.push_back(Make(K::Scratch, {name}));
  for (const TPlaced& placed : FPlaced) {
    if (!placed.Pending) continue;
    records.push_back(Make(K::Placing, {placed.Path, placed.Id}));
    if (placed.Confirmed) records.push_back(Make(K::Placed, {placed.Path, placed.Id}));
  }
  for (const TReplaced& replaced : FReplaced) {
    records.push_back(Make(K::Replacing, {replaced.Target, replaced.Id, replaced.OldId, replaced.Aside}));
    if (replaced.Ready) records.push_back(Make(K::AsideReady, {replaced.Aside, replaced.AsideId}));
  }
  for (const TPlaced& folder : FFolders)
    if (folder.Pending) records.push_back(Make(K::FolderPlacing, {folder.Path, folder.Id}));
  for (const TKeyLevel& level : FKeyLevels)
    if (level.Pending)
      records.push_back(Make(K::KeyLevel, {NameBytes(level.Key)}, {static_cast<uint32_t>(level.Root)}));
  for (const TValueNote& value : FValues) {
    if (!value.Pending) continue;
    records.push_back(Make(K::ValueBefore, {NameBytes(value.Key), NameBytes(value.Name), value.Before.Data},
                           {static_cast<uint32_t>(value.Root), static_cast<uint32_t>(value.State), value.Before.Type}));
    if (value.Written)
      records.push_back(Make(K::ValueWritten, {NameBytes(value.Key), NameBytes(value.Name), value.Written->Data},
                             {static_cast<uint32_t>(value.Root), value.Written->Type}));
  }
  for (const TCountNote& count : FCounts)
    if (count.Pending)
      records.push_back(Make(K::SharedCount, {count.Name}, {static_cast<uint32_t>(count.State), count.Count}));
  for (const TSavedKey& saved : FSavedKeys) {
    if (!saved.Pending) continue;
    TRunRecord record =
        Make(K::KeySaved, {NameBytes(saved.Key.Path())}, {static_cast<uint32_t>(saved.Root), saved.Key.Flags()});
    record.Tree = saved.Key.Tree();
    records.push_back(std::move(record));
  }
  for (const TRestartMove& move : FRestartMoves)
    if (move.Pending) records.push_back(Make(K::RestartMove, {move.From, move.To}));
  for (const TWininitLine& line : FWininitLines)
    if (line.Pending) records.push_back(Make(K::WininitRename, {line.Ini, line.Target, line.NewFile}));
  if (FCommitted) records.push_back(Make(K::Committed, {}));
  return records;
}

// Called at the end of Undo and Complete. When anything remains, the record is rewritten to just
// that; otherwise the record, its folder and the anchor are removed, and the run is settled.
void TInstallRunJournal::Settle() {
  const auto pending = [](const auto& List) {
    return std::any_of(List.begin(), List.end(), [](const auto& item) { return item.Pending; });
  };
  // After a commit the uninstall key is the run's result, not something to put back.
  if (FCommitted) FUninstallKeyPending = false;
  bool left = !FScratch.empty() || !FRunFolders.empty();
  if (!FCommitted)
    left = left || FUninstallKeyPending || pending(FPlaced) || pending(FReplaced) || pending(FFolders) ||
           pending(FKeyLevels) || pending(FValues) || pending(FCounts) || pending(FSavedKeys) ||
           pending(FRestartMoves) || pending(FWininitLines);
  if (left) {
    // What is left is the next start's: the record keeps only that.
    try {
      if (FFile) FFile->Rewrite(PendingRecords());
    } catch (const IERunRecord&) {
      // The whole record stays: the next start does again what was done, each step
      // finding it done.
    }
    return;
  }
  if (FFile) FFile->Delete();
  FFile.reset();
  DeleteFileA(FAnchor.Record.c_str());
  RemoveDirectoryA(FAnchor.Folder.c_str());
  RemoveRunAnchor(FAnchor.Name);
  FSettled = true;
}

// --- the engine's run ------------------------------------------------------------------

TInstallRunJournal* CurrentRunJournal() {
  // Null when there is no engine, or its run keeps no journal; callers then change things directly
  // without recording.
  TInstallEngine* engine = GlobalInstall();
  return engine != nullptr ? engine->RunJournal() : nullptr;
}

TFileOfRun::TFileOfRun(std::string Target, bool Replace)
    : FJournal(CurrentRunJournal()), FReplace(Replace), FPlacement(std::move(Target), FJournal) {
  // Without a journal the file is written straight to its target.
  if (FJournal == nullptr) return;
  const std::string name = ExtractFileName(FPlacement.Target());
  const size_t dot = name.rfind('.');
  // The scratch name keeps the target's extension, so "lib.dll" is written as a scratch name
  // ending in ".dll".
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // Only the name is handed out here: what writes the file makes it.
  FPlacement.MakeScratch(extension, [](const std::string& Path) {
    // A name counts as free only when nothing is there; otherwise the check sets ERROR_FILE_EXISTS
    // and refuses it.
    return GetFileAttributesA(Path.c_str()) == INVALID_FILE_ATTRIBUTES || (SetLastError(ERROR_FILE_EXISTS), false);
  });
}

const std::string& TFileOfRun::WritePath() const {
  // Writers use the scratch name while one was handed out, and the target otherwise.
  return FJournal != nullptr && !FPlacement.ScratchPath().empty() ? FPlacement.ScratchPath() : FPlacement.Target();
}

bool TFileOfRun::Place() {
  // With no journal the file was written at its target already, so placing succeeds.
  if (FJournal == nullptr) return true;
  if (FPlacement.ScratchPath().empty()) return false;
  std::string id;
  {
    TOpenedEntry made(FPlacement.ScratchPath());
    // A folder at the scratch name is not the written file, so placing fails with access denied.
    if (!made.Opened() || made.IsFolder()) {
      SetLastError(made.Opened() ? ERROR_ACCESS_DENIED : made.Error());
      return false;
    }
    id = made.Id();
  }
  // The identity read from the written file is what the placement records, and what undo later
  // checks the target against.
  return FPlacement.Place(id, FReplace) == TFilePlacement::TResult::Placed;
}

bool MakeFolderOfRun(const std::string& Folder) {
  NoteRunFolderToMake(Folder);
  // With a journal, each missing level is made through MakeFolder so undo can remove it; otherwise
  // all levels are made directly.
  if (TInstallRunJournal* journal = CurrentRunJournal()) return journal->MakeFolder(Folder);
  return ForceDirectories(Folder);
}

// --- runs that did not end ---------------------------------------------------------------

namespace {

// Whether the anchor names the record where a run puts it: a folder "QxRun.<name>" with
// "run.rec" in it. Anything else is no record of a run and is not read.
bool IsRunRecordPath(const TRunAnchor& Anchor) {
  // For example, the name "ab" must come with a folder ending "QxRun.ab" and the record
  // "<folder>\run.rec".
  const std::string folder = RemoveTrailingBackslash(Anchor.Folder);
  return !Anchor.Name.empty() && fw::SameText(ExtractFileName(folder), "QxRun." + Anchor.Name) &&
         fw::SameText(Anchor.Record, folder + "\\run.rec");
}

}  // namespace

namespace {

// Takes back the run whose record Anchor names, when the record can be held (a running
// run holds it); adds what stayed to Taken.
void TakeBack(const TRunAnchor& Anchor, TUnfinishedRunsTaken& Taken) {
  if (!IsRunRecordPath(Anchor)) {
    // Not a record this program wrote: the anchor alone goes.
    RemoveRunAnchor(Anchor.Name);
    return;
  }
  // Held while it is taken back: another start that finds it meanwhile leaves it alone.
  std::unique_ptr<TRunRecordFile> file = TRunRecordFile::Open(Anchor.Record);
  // Another process holding the record is taking it back or still running; the run is left alone
  // and not counted.
  if (file == nullptr && GetLastError() == ERROR_SHARING_VIOLATION) return;
  ++Taken.Runs;
  TRunRecordFileContents contents;
  // A record that can be opened but not read stays for the next start, and is reported.
  if (file != nullptr && !ReadRunRecordFile(Anchor.Record, contents)) {
    Taken.Stayed.push_back(Anchor.Record + " (" + SystemErrorText(GetLastError()) + kRetried + ")");
    return;
  }
  std::unique_ptr<TInstallRunJournal> journal =
      contents.HeaderValid ? TInstallRunJournal::Resume(Anchor, contents.Records, std::move(file)) : nullptr;
  // No valid header, or no Begin record, means no change was recorded; only the run's own traces
  // are removed.
  if (journal == nullptr) {
    // The run died before it recorded a change: only its record, folder and anchor are
    // left.
    file.reset();
    DeleteFileA(Anchor.Record.c_str());
    RemoveDirectoryA(Anchor.Folder.c_str());
    RemoveRunAnchor(Anchor.Name);
    return;
  }
  // Undo settles the run, or rewrites its record down to what stayed for a later start.
  std::vector<std::string> stayed = journal->Undo();
  Taken.Stayed.insert(Taken.Stayed.end(), stayed.begin(), stayed.end());
}

}  // namespace

TUnfinishedRunsTaken TakeBackUnfinishedRuns() {
  TUnfinishedRunsTaken taken;
  // Runs still marked running belong to a live setup and are skipped; run folders found without an
  // anchor are taken back as well.
  for (const TAnchoredRun& run : AnchoredRuns())
    if (!run.Running) TakeBack(run.Anchor, taken);
  // A run whose anchor was lost still has its record in its folder.
  for (const TRunAnchor& orphan : UnanchoredRunFolders()) TakeBack(orphan, taken);
  return taken;
}

}  // namespace setup
