#include "FileSystem.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ArchiveText.h"
#include "core/SysUtils.h"
#include "gui/WideText.h"
#include "support/Errors.h"
#include "support/FileHandles.h"
#include "support/PathStrings.h"

namespace setup {

bool FileExists(const std::string& Path) {
  DWORD attributes = GetFileAttributesA(Path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileSizeAndWriteTime(const std::string& Path, int64_t& Size, uint64_t& WriteTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(Path.c_str(), GetFileExInfoStandard, &data)) return false;
  Size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  WriteTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

namespace {
bool DirectoryExists(const std::string& Path) {
  DWORD attributes = GetFileAttributesA(Path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
}  // namespace

std::string CannotCreateFileText(const std::string& Path, uint32_t Error) {
  std::string text = fw::Format("Cannot create the file %s", Path);
  const std::string reason = SystemErrorText(Error);
  return reason.empty() ? text : text + "\n" + reason;
}

std::string DiskFullText(const std::string& Path) {
  // The drive ("C:") or the share ("\\server\share") the file lies on.
  std::string drive = Path.substr(0, Path.size() >= 2 && Path[1] == ':' ? 2 : 0);
  if (drive.empty() && Path.compare(0, 2, "\\\\") == 0) {
    const size_t share = Path.find('\\', 2);
    drive = Path.substr(0, share == std::string::npos ? Path.size() : Path.find('\\', share + 1));
  }
  if (drive.empty()) return fw::Format("The disk is full\nwhile writing %s", Path);
  return fw::Format("The disk is full\nThere is no room left on %s for %s", drive, Path);
}

bool ForceDirectories(const std::string& Folder) {
  std::string dir = RemoveTrailingBackslash(Folder);
  if (dir.empty() || dir.back() == ':' || DirectoryExists(dir)) return true;
  std::string parent = RemoveTrailingBackslash(ExtractFilePath(dir));
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

std::string ProgramFileName() {
  char buffer[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, n);
}

std::unique_ptr<fw::TStream> TDiskFiles::Open(const std::string& Path, TFileOpen Mode) {
  auto file = std::make_unique<TWinFile>();
  if (!file->Open(Path, Mode)) return nullptr;
  return file;
}

bool DeleteNowOrAtRestart(const std::string& Path) {
  if (DeleteFileA(Path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  return MoveFileExA(Path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

namespace {

// The folder of Path with its backslash ("." for a bare name).
std::string FolderOf(const std::string& Path) {
  const std::string folder = ExtractFilePath(Path);
  return folder.empty() ? ".\\" : folder;
}

// The extension of Path's file name with its dot; empty without one.
std::string ExtensionOf(const std::string& Path) {
  const std::string name = ExtractFileName(Path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsTakenName(DWORD Error) {
  return Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS;
}

// Names as GetTempFileName names its files ("qx", a hexadecimal number, Extension), from
// a number the clock chooses, given to Make until it makes one: the name found is the
// file made (Wine looks through the whole folder for each new name, so none is tried
// twice). False when Make fails for another reason than a taken name, GetLastError
// telling why.
bool MakeUnderFreeName(const std::string& Folder, const std::string& Extension,
                       const std::function<bool(const std::string&)>& Make) {
  const DWORD first = GetTickCount();
  for (DWORD i = 0; i < 0x10000; ++i) {
    const DWORD unique = (first + i) & 0xFFFF;
    if (unique == 0) continue;
    char name[16];
    std::snprintf(name, sizeof name, "qx%X", static_cast<unsigned>(unique));
    if (Make(Folder + name + Extension)) return true;
    const DWORD error = GetLastError();
    if (!IsTakenName(error) && error != ERROR_SHARING_VIOLATION) return false;
  }
  return false;
}

// Names from the record until Make makes one; a taken name is told to the record. A file
// system that cannot take the file from where the record put its names makes the record
// name them in Folder itself.
bool MakeUnderRecordedName(TReplacementRecord& Record, const std::string& Folder, const std::string& Extension,
                           const std::function<bool(const std::string&)>& Make, std::string& Made) {
  constexpr int kTries = 64;
  for (int i = 0; i < kTries; ++i) {
    const std::string name = Record.NewScratchName(Folder, Extension);
    if (Make(name)) {
      Made = name;
      return true;
    }
    const DWORD error = GetLastError();
    if (IsTakenName(error)) {
      Record.ScratchTaken(name);
      continue;
    }
    if (error == ERROR_NOT_SAME_DEVICE) {
      Record.ScratchApartFrom(Folder);
      continue;
    }
    return false;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

using TCreateHardLink = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);

// SetFileInformationByHandle's rename (Windows Vista and later): the structure as the
// function takes it, the path wide and absolute.
using TSetFileInformationByHandle = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
constexpr int kFileRenameInfo = 3;
struct TFileRenameInfo {
  BOOLEAN ReplaceIfExists;
  HANDLE RootDirectory;
  DWORD FileNameLength;
  WCHAR FileName[1];
};

// The structure for a name of Length bytes (no terminating zero counted), zeroed after it.
std::vector<char> RenameInfo(const WCHAR* Name, size_t Length, bool ReplaceIfExists) {
  std::vector<char> buffer(offsetof(TFileRenameInfo, FileName) + Length + sizeof(WCHAR));
  auto* info = reinterpret_cast<TFileRenameInfo*>(buffer.data());
  info->ReplaceIfExists = ReplaceIfExists ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(Length);
  std::memcpy(info->FileName, Name, Length);
  return buffer;
}

TSetFileInformationByHandle SetFileInformationFunction() {
  static const auto function = Kernel32Function<TSetFileInformationByHandle>("SetFileInformationByHandle");
  return function;
}

// NtSetInformationFile's FileLinkInformation gives the very file a handle holds a second
// name (CreateHardLink opens the file by its path again). Its structure is the rename's.
using TNtSetInformationFile = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);
struct TNtUnicodeString {
  USHORT Length;
  USHORT MaximumLength;
  PWSTR Buffer;
};
using TDosPathToNtPath = BOOLEAN(WINAPI*)(PCWSTR, TNtUnicodeString*, PWSTR*, void*);
using TFreeUnicodeString = void(WINAPI*)(TNtUnicodeString*);
using TNtStatusToDosError = ULONG(WINAPI*)(LONG);
constexpr int kFileLinkInformation = 11;

struct TNtLinkCalls {
  TNtSetInformationFile SetInformationFile = NtdllFunction<TNtSetInformationFile>("NtSetInformationFile");
  TDosPathToNtPath DosPathToNtPath = NtdllFunction<TDosPathToNtPath>("RtlDosPathNameToNtPathName_U");
  TFreeUnicodeString FreeUnicodeString = NtdllFunction<TFreeUnicodeString>("RtlFreeUnicodeString");
  TNtStatusToDosError StatusToDosError = NtdllFunction<TNtStatusToDosError>("RtlNtStatusToDosError");
  bool Present() const {
    return SetInformationFile != nullptr && DosPathToNtPath != nullptr && FreeUnicodeString != nullptr &&
           StatusToDosError != nullptr;
  }

 private:
  template <class TFunction>
  static TFunction NtdllFunction(const char* Name) {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll == nullptr ? nullptr
                            : reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, Name)));
  }
};

// Gives the file open in File the second name Aside, never over a file of that name;
// false with GetLastError set when it cannot (ERROR_CALL_NOT_IMPLEMENTED on a system
// without the call).
bool LinkThroughHandle(HANDLE File, const std::string& Aside) {
  static const TNtLinkCalls nt;
  if (!nt.Present()) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  TNtUnicodeString ntName{};
  if (!nt.DosPathToNtPath(fw::WideFromAnsi(Aside).c_str(), &ntName, nullptr, nullptr)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<char> info = RenameInfo(ntName.Buffer, ntName.Length, false);
  nt.FreeUnicodeString(&ntName);
  struct {
    LONG_PTR Status;
    ULONG_PTR Information;
  } io{};
  const LONG status =
      nt.SetInformationFile(File, &io, info.data(), static_cast<ULONG>(info.size()), kFileLinkInformation);
  if (status >= 0) return true;
  SetLastError(nt.StatusToDosError(status));
  return false;
}

// Renames the open file to Path (an ANSI path, read as MoveFileExA reads it), over a file
// there when Replace; the same rename MoveFileEx makes after opening the file itself.
bool RenameThroughHandle(HANDLE File, const std::string& Path, bool Replace) {
  const std::wstring name = fw::WideFromAnsi(Path);
  std::vector<char> info = RenameInfo(name.c_str(), name.size() * sizeof(WCHAR), Replace);
  return SetFileInformationFunction()(File, kFileRenameInfo, info.data(), static_cast<DWORD>(info.size())) != FALSE;
}

}  // namespace

bool IsInUseError(uint32_t Error) {
  return Error == ERROR_ACCESS_DENIED || Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION ||
         Error == ERROR_USER_MAPPED_FILE;
}

// --- TFilePlacement ------------------------------------------------------------------

TFilePlacement::~TFilePlacement() {
  // What was not placed goes; within a run a name that stays is the record's to retry.
  FScratchFile.Reset();
  if (!FScratch.empty()) DeleteFileA(FScratch.c_str());
}

void TFilePlacement::HoldScratchOpen(fw::TFileHandle Handle) {
  // Where the system cannot rename through a handle the file is closed here and moved by
  // its path.
  if (SetFileInformationFunction() != nullptr) FScratchFile = std::move(Handle);
}

bool TFilePlacement::MakeScratch(const std::string& Extension, const std::function<bool(const std::string&)>& Make) {
  const std::string folder = FolderOf(FTarget);
  const auto make = [&](const std::string& Path) {
    if (!Make(Path)) return false;
    FScratch = Path;
    return true;
  };
  if (FRecord == nullptr) return MakeUnderFreeName(folder, Extension, make);
  std::string made;
  return MakeUnderRecordedName(*FRecord, folder, Extension, make, made);
}

bool TFilePlacement::MoveScratchTo(const std::string& Path, uint32_t Flags) {
  if (FScratchFile && (Flags & ~MOVEFILE_REPLACE_EXISTING) == 0) {
    if (!RenameThroughHandle(FScratchFile.Get(), Path, (Flags & MOVEFILE_REPLACE_EXISTING) != 0)) return false;
    FScratchFile.Reset();
  } else {
    FScratchFile.Reset();
    if (!MoveFileExA(FScratch.c_str(), Path.c_str(), Flags)) return false;
  }
  FScratch.clear();
  return true;
}

bool TFilePlacement::MoveScratchBesideTarget() {
  // The record's place lies on another file system than the target: the new file moves
  // to a name of the run's in the target's own folder first.
  FRecord->ScratchApartFrom(FolderOf(FTarget));
  FScratchFile.Reset();  // the move copies and deletes by the path
  std::string moved;
  const std::string from = FScratch;
  const bool done = MakeUnderRecordedName(
      *FRecord, FolderOf(FTarget), ExtensionOf(FScratch),
      [&](const std::string& Path) { return MoveFileExA(from.c_str(), Path.c_str(), MOVEFILE_COPY_ALLOWED) != 0; },
      moved);
  if (done) FScratch = moved;
  return done;
}

bool TFilePlacement::KeepOldFileAside(const std::string& OldId, void* OldFile) {
  const std::string folder = FolderOf(FTarget);
  const auto createHardLink = Kernel32Function<TCreateHardLink>("CreateHardLinkA");
  // A second name of the old file (the very file whose identity was recorded, through its
  // handle; by its path where the handle cannot); where the disk or system has none, a
  // whole copy (a file of its own).
  bool linked = false;
  const auto keep = [&](const std::string& Aside) {
    FRecord->Replacing(FTarget, FNewId, OldId, Aside);
    if (LinkThroughHandle(OldFile, Aside)) return linked = true;
    DWORD error = GetLastError();
    if (IsTakenName(error) || error == ERROR_NOT_SAME_DEVICE) return false;
    if (createHardLink != nullptr && createHardLink(Aside.c_str(), FTarget.c_str(), nullptr)) return linked = true;
    error = GetLastError();
    if (createHardLink != nullptr && (IsTakenName(error) || error == ERROR_NOT_SAME_DEVICE)) return false;
    // Never over a file of that name: it is someone else's.
    return CopyFileA(FTarget.c_str(), Aside.c_str(), TRUE) != 0;
  };
  std::string aside;
  if (!MakeUnderRecordedName(*FRecord, folder, ".old", keep, aside)) return false;
  std::string asideId = OldId;
  if (!linked) {
    TOpenedEntry copy(aside);
    if (!copy.Opened()) return false;
    asideId = copy.Id();
  }
  FRecord->AsideReady(aside, asideId);
  FAside = aside;
  return true;
}

TFilePlacement::TResult TFilePlacement::Place(const std::string& Id, bool Replace) {
  FReplaced = false;
  FAside.clear();
  FNewId = Id;
  // A target that is there is replaced at once (a free name is tried first otherwise).
  if (Replace && FileExists(FTarget)) return ReplaceTarget();
  if (FRecord != nullptr) FRecord->Placing(FTarget, Id);
  const auto placed = [&] {
    if (FRecord != nullptr) FRecord->Placed(FTarget, Id);
    return TResult::Placed;
  };
  // A free name: the new file only takes it (a taken one is not replaced by this move).
  if (MoveScratchTo(FTarget, 0)) return placed();
  DWORD error = GetLastError();
  if (error == ERROR_NOT_SAME_DEVICE && FRecord != nullptr) {
    if (!MoveScratchBesideTarget()) return TResult::Failed;
    if (MoveScratchTo(FTarget, 0)) return placed();
    error = GetLastError();
  }
  if (FRecord != nullptr) FRecord->PlacingRefused(FTarget, Id);
  if (!IsTakenName(error) || !Replace) {
    SetLastError(error);
    return IsTakenName(error) ? TResult::Taken : TResult::Failed;
  }
  return ReplaceTarget();
}

TFilePlacement::TResult TFilePlacement::ReplaceTarget() {
  {
    TOpenedEntry old(FTarget);
    // A read-only file is not replaced by a rename, and its second name would not go again.
    if (!old.Opened() || (old.Attributes() & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      SetLastError(old.Opened() ? ERROR_ACCESS_DENIED : old.Error());
      return TResult::Failed;
    }
    // Within a run the old file is kept under a second name first: without it the run
    // could not give it back, so no replacement goes ahead without it. (It is closed
    // before the rename: an open file is not replaced.)
    if (FRecord != nullptr && !KeepOldFileAside(old.Id(), old.Handle())) return TResult::Failed;
  }
  // The target is the whole old or the whole new file at every moment.
  if (MoveScratchTo(FTarget, MOVEFILE_REPLACE_EXISTING)) {
    FReplaced = true;
    return TResult::Placed;
  }
  const DWORD error = GetLastError();
  if (!FAside.empty()) {
    // The target is still the old file: its second name goes (one that cannot is the
    // record's to delete later).
    DeleteFileA(FAside.c_str());
    FAside.clear();
  }
  SetLastError(error);
  return TResult::Failed;
}

// --- TReplacementFile ------------------------------------------------------------------

TReplacementFile::~TReplacementFile() {
  FStream.Close();
  if (!FInPlace.empty()) DeleteFileA(FInPlace.c_str());
}

bool TReplacementFile::CreateInPlace() {
  if (!FStream.CreateNew(Target())) return false;
  FInPlace = Target();
  return true;
}

bool TReplacementFile::Create() {
  return FPlacement.MakeScratch(".tmp", [&](const std::string& Path) { return FStream.CreateNew(Path); });
}

TFilePlacement::TResult TReplacementFile::Commit(bool Replace) {
  if (!FClosed) {
    // The identity comes from the handle that made the file: nothing can stand in for it.
    // The new file was made at its scratch name, a path of the run's own (no link on it).
    FId = FileIdOf(FStream.Handle(), FInPlace.empty() ? FPlacement.ScratchPath() : FInPlace);
    if (FInPlace.empty()) FPlacement.HoldScratchOpen(FStream.ReleaseHandle());
    FStream.Close();
    FClosed = true;
  }
  if (!FInPlace.empty()) {
    FInPlace.clear();
    return TFilePlacement::TResult::Placed;
  }
  return FPlacement.Place(FId, Replace);
}

}  // namespace setup
