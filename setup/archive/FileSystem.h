// The few file-system routines the archive needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ArchiveFiles.h"
#include "ArchiveStream.h"
#include "support/Sha0.h"

namespace setup {

bool FileExists(const std::string& Path);
// The size and the last write time (a FILETIME as one number) of the file at Path;
// false when it cannot be read.
bool FileSizeAndWriteTime(const std::string& Path, int64_t& Size, uint64_t& WriteTime);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& Folder);
// The full path of the running program.
std::string ProgramFileName();

// "Cannot create the file <Path>", then on a line of its own the system's reason for
// Error (a system error code), so that the user knows what to change.
std::string CannotCreateFileText(const std::string& Path, uint32_t Error);
// "The disk is full", then the drive and the file that was being written on it.
std::string DiskFullText(const std::string& Path);

// The archive's files on disk, opened as TWinFile.
class TDiskFiles : public TArchiveFiles {
 public:
  bool Exists(const std::string& Path) override { return FileExists(Path); }
  std::unique_ptr<fw::TStream> Open(const std::string& Path, TFileOpen Mode) override;
};

// The whole of a file the archive wrote: where it is, its size and the SHA-0 digest of its
// contents, counted while it was written.
struct TWrittenFile {
  std::string Path;
  int64_t Size = 0;
  TSha0Digest Digest{};
};

// The record of an installation run as the archive sees it: it hands out the names of
// the run's own files (a new file before it takes its place, an old file's second name)
// and learns of every change before it is made, so that the run can be taken back also
// when it dies half-way. The identities are FileIdOf's.
class TReplacementRecord {
 public:
  // A name for a file of the run's own on the file system of Folder, with Extension;
  // recorded before anything is made under it.
  virtual std::string NewScratchName(const std::string& Folder, const std::string& Extension) = 0;
  // Name could not be made: someone else's file has it, which is none of the run's.
  virtual void ScratchTaken(const std::string& Name) = 0;
  // Files cannot move between Folder and the place NewScratchName chose for it (another
  // file system): names for Folder are to lie in Folder itself from now on.
  virtual void ScratchApartFrom(const std::string& Folder) = 0;
  // The new file Id is about to take the free name Target.
  virtual void Placing(const std::string& Target, const std::string& Id) = 0;
  // It did not: a file had that name (and keeps it).
  virtual void PlacingRefused(const std::string& Target, const std::string& Id) = 0;
  // It did.
  virtual void Placed(const std::string& Target, const std::string& Id) = 0;
  // Target, now the file OldId, is about to become the new file Id; its old file is about
  // to get the second name Aside (a hard link or a whole copy), which is the record's.
  virtual void Replacing(const std::string& Target, const std::string& Id, const std::string& OldId,
                         const std::string& Aside) = 0;
  // Aside, the file AsideId, is complete: Target may now be replaced.
  virtual void AsideReady(const std::string& Aside, const std::string& AsideId) = 0;

 protected:
  ~TReplacementRecord() = default;
};

// Deletes the file at Path; one in use is deleted at the next restart. False when neither
// can be done.
bool DeleteNowOrAtRestart(const std::string& Path);
// Whether a rename over a file failed with Error because the file is in use (held open
// without sharing, mapped, or loaded as a program or library).
bool IsInUseError(uint32_t Error);

// A complete new file that takes Target's place: it is made under a name of its own (the
// record's, within a run; else a free "qx" name beside Target) and renamed to Target, so
// that Target is at every moment the whole old or the whole new file. Within a run the
// old file first gets a second name (a hard link; where none can be made, a whole copy)
// that the record keeps, and every name is recorded before it is made. The new file's
// own name goes when the object goes without having placed it.
class TFilePlacement {
 public:
  TFilePlacement(std::string Target, TReplacementRecord* Record) : FTarget(std::move(Target)), FRecord(Record) {}
  ~TFilePlacement();
  TFilePlacement(const TFilePlacement&) = delete;
  TFilePlacement& operator=(const TFilePlacement&) = delete;

  const std::string& Target() const { return FTarget; }
  // Another target (same folder), before Place.
  void SetTarget(std::string Target) { FTarget = std::move(Target); }
  // Makes the new file under a name of its own: Make makes it at the path given and
  // returns false with GetLastError set when it cannot (a taken name tries the next).
  // False when no name could be made.
  bool MakeScratch(const std::string& Extension, const std::function<bool(const std::string&)>& Make);
  const std::string& ScratchPath() const { return FScratch; }
  // The new file's handle, still open from its writing, with the right to rename it: the
  // new file is then renamed through it (one call instead of an open, a rename and a
  // close). The placement closes it once the file is placed, and before anything else
  // that reaches the new file by its path.
  void HoldScratchOpen(fw::TFileHandle Handle);

  enum class TResult { Placed, Taken, Failed };
  // Puts the new file (identity Id, read while it was made) at Target. Replace: a file
  // there is replaced; otherwise a taken Target is left alone (Taken). Failed, with
  // GetLastError telling why: Target is as it was.
  TResult Place(const std::string& Id, bool Replace);
  // Whether the last Place replaced a file (the record keeps its old file).
  bool Replaced() const { return FReplaced; }

 private:
  bool MoveScratchTo(const std::string& Path, uint32_t Flags);
  bool MoveScratchBesideTarget();
  bool KeepOldFileAside(const std::string& OldId, void* OldFile);
  TResult ReplaceTarget();
  std::string FTarget;
  TReplacementRecord* FRecord;
  std::string FScratch;
  fw::TFileHandle FScratchFile;
  std::string FNewId;
  std::string FAside;
  bool FReplaced = false;
};

// A new file written as a stream that takes Target's place when Commit is called (see
// TFilePlacement). Outside a run, a Target that does not exist yet may be written under
// its own name (CreateInPlace): nothing is kept then, and a commit is only the close.
// The new file goes again when the object goes without a commit.
class TReplacementFile {
 public:
  explicit TReplacementFile(std::string Target, TReplacementRecord* Record = nullptr)
      : FPlacement(std::move(Target), Record) {}
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  const std::string& Target() const { return FPlacement.Target(); }
  void SetTarget(std::string Target) { FPlacement.SetTarget(std::move(Target)); }
  // Creates the new file under a name of its own; false when that fails.
  bool Create();
  // Creates Target itself when no file of that name exists; false when one does (or
  // the file cannot be made), nothing then being created. Not within a run.
  bool CreateInPlace();
  // Where the contents go.
  fw::TStream& Stream() { return FStream; }
  // The date stamp (packed MS-DOS local date and time) the new file gets; false when it
  // cannot be set.
  bool SetDosDateTime(uint32_t Value) { return FStream.SetDosDateTime(Value); }
  // Closes the new file and puts it at Target (see TFilePlacement::Place; Replace false
  // leaves a taken Target alone and answers Taken, the new file kept for another Commit).
  TFilePlacement::TResult Commit(bool Replace = true);
  bool Replaced() const { return FPlacement.Replaced(); }

 private:
  TFilePlacement FPlacement;
  TWinFile FStream;
  std::string FId;
  bool FClosed = false;
  std::string FInPlace;  // the target made in place, until committed
};

}  // namespace setup
