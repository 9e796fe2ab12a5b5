/*
 * Writes one run's record file and reads it back. Create makes a new file and flushes its header
 * to disk, and Open reopens an existing one. Append encodes each record and writes it whole or
 * raises IERunRecord. Rewrite builds a complete replacement beside the file and renames it over
 * the original. ReadRunRecordFile opens a file that a live run may still be writing and decodes
 * it. A counter of appended records, shared by every record file in the process, drives the
 * optional test observer.
 */
#include "RunRecordFile.h"

#include <windows.h>

#include "support/Errors.h"

namespace setup {

namespace {

// Shared by every TRunRecordFile in the process. gWritten is never reset, so the observer sees a
// running total across files, not a count per file.
TRunRecordObserver gObserver = nullptr;
uint64_t gWritten = 0;

[[noreturn]] void Fail(const std::string& Path, DWORD Error) {
  throw IERunRecord("Setup cannot record what it is about to do in %s: %s", Path, SystemErrorText(Error));
}

}  // namespace

TRunRecordObserver SetRunRecordObserver(TRunRecordObserver Observer) {
  TRunRecordObserver before = gObserver;
  gObserver = Observer;
  return before;
}

std::unique_ptr<TRunRecordFile> TRunRecordFile::Create(const std::string& Path) {
  std::unique_ptr<TRunRecordFile> file(new TRunRecordFile(Path));
  // CREATE_NEW makes this fail when Path already exists. FILE_SHARE_READ lets ReadRunRecordFile
  // open the file while this handle holds it.
  file->FFile.Reset(
      CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file->FFile) Fail(Path, GetLastError());
  file->Write(RunRecordFileHeader());
  // The header is on disk before Create returns, so even a file with no records decodes as
  // HeaderValid.
  file->Flush();
  return file;
}

std::unique_ptr<TRunRecordFile> TRunRecordFile::Open(const std::string& Path) {
  std::unique_ptr<TRunRecordFile> file(new TRunRecordFile(Path));
  file->FFile.Reset(CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  // Unlike Create, a failure here is not raised; the caller gets null.
  if (!file->FFile) return nullptr;
  return file;
}

void TRunRecordFile::Write(const std::string& Bytes) {
  DWORD written = 0;
  if (!WriteFile(FFile.Get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr) ||
      written != Bytes.size()) {
    // WriteFile can report success yet write fewer bytes, leaving no error code. ERROR_DISK_FULL
    // then stands in, so the message still names a cause.
    const DWORD error = GetLastError();
    Fail(FPath, error != ERROR_SUCCESS ? error : ERROR_DISK_FULL);
  }
}

void TRunRecordFile::Append(const TRunRecord& Record) {
  if (!FFile) Fail(FPath, ERROR_INVALID_HANDLE);
  Write(EncodeRunRecord(Record));
  // The count rises only after the bytes were written, so the observer never sees a record that
  // failed.
  ++gWritten;
  if (gObserver != nullptr) gObserver(gWritten, Record.Kind);
}

void TRunRecordFile::Flush() {
  if (FFile) FlushFileBuffers(FFile.Get());
}

void TRunRecordFile::Rewrite(const std::vector<TRunRecord>& Records) {
  const std::string fresh = FPath + ".new";
  // Create uses CREATE_NEW, so a ".new" file left by an earlier Rewrite that died would make it
  // fail. It is removed first.
  DeleteFileA(fresh.c_str());
  {
    // The inner scope closes the new file's handle before the rename below.
    std::unique_ptr<TRunRecordFile> next = Create(fresh);
    std::string bytes;
    for (const TRunRecord& record : Records) bytes += EncodeRunRecord(record);
    next->Write(bytes);
    next->Flush();
  }
  // The current file is closed so MoveFileExA can replace it. If the move then fails, FFile stays
  // closed and every later Append raises IERunRecord.
  FFile.Reset();
  if (!MoveFileExA(fresh.c_str(), FPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileA(fresh.c_str());
    Fail(FPath, error);
  }
  FFile.Reset(CreateFileA(FPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
  if (!FFile) Fail(FPath, GetLastError());
  // Later Appends go after the rewritten records, not over them.
  SetFilePointer(FFile.Get(), 0, nullptr, FILE_END);
}

bool TRunRecordFile::Delete() {
  FFile.Reset();
  // A file that is already gone counts as deleted.
  return DeleteFileA(FPath.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool ReadRunRecordFile(const std::string& Path, TRunRecordFileContents& Contents) {
  // FILE_SHARE_WRITE is needed to open a record that a running run still holds open for writing.
  fw::TFileHandle file(CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size;
  // Anything over 2 GiB is refused. This also keeps the DWORD cast below in range.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1LL << 31)) return false;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // An empty file skips ReadFile. Its contents then decode with HeaderValid false.
  if (!bytes.empty() &&
      (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()))
    return false;
  Contents = DecodeRunRecordFile(bytes);
  return true;
}

}  // namespace setup
