// The file an installation run keeps its record in (RunRecordFormat.h): each record is
// handed to the system before the change it announces is made, so that a process that
// dies at any instruction leaves a record of everything it did.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RunRecordFormat.h"
#include "gui/WinHandles.h"
#include "support/Errors.h"

namespace setup {

// The run's record cannot be written: nothing more may be changed.
SETUP_IEXCEPTION(IERunRecord, IException);

class TRunRecordFile {
 public:
  // Makes the file at Path, which must not exist yet, with its header on the disk.
  // Raises IERunRecord.
  static std::unique_ptr<TRunRecordFile> Create(const std::string& Path);
  // The existing record at Path, to be rewritten or deleted. Nil when it cannot be opened.
  static std::unique_ptr<TRunRecordFile> Open(const std::string& Path);
  const std::string& Path() const { return FPath; }

  // Appends Record. Raises IERunRecord when it cannot be written whole: the change it
  // announces must then not be made.
  void Append(const TRunRecord& Record);
  // Puts what was written on the disk itself.
  void Flush();
  // Replaces the contents by Records: written whole beside the file, then renamed over
  // it. Raises IERunRecord.
  void Rewrite(const std::vector<TRunRecord>& Records);
  // Closes and deletes the file; false when it stays.
  bool Delete();

 private:
  explicit TRunRecordFile(std::string Path) : FPath(std::move(Path)) {}
  void Write(const std::string& Bytes);
  std::string FPath;
  fw::TFileHandle FFile;
};

// Reads the record file at Path; false when it cannot be read.
bool ReadRunRecordFile(const std::string& Path, TRunRecordFileContents& Contents);

// A test's look at the run's progress: called after each record is written, with the
// number of records written by the process so far and the record's kind (it may end the
// process there, as a crash would). Returns the one set before; nil sets none.
using TRunRecordObserver = void (*)(uint64_t Written, TRunRecordKind Kind);
TRunRecordObserver SetRunRecordObserver(TRunRecordObserver Observer);

}  // namespace setup
