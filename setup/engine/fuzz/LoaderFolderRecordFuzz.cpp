// A loader folder's record as the disk may hold it (cut off anywhere, damaged, or any file
// that someone named "~loader.tag"): reading never fails unsafely, lists only plain names
// inside the folder, ignores nothing but a last line without its line end, and what it
// read is read the same when written again in the record's lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/LoaderFolderRecord.h"

using namespace setup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TLoaderFolderRecord record;
  size_t wholeSize = 0;
  if (!ParseLoaderFolderRecord(text, record, wholeSize)) return 0;
  if (wholeSize == 0 || wholeSize > Size || text[wholeSize - 1] != '\n') std::abort();
  if (text.find('\n', wholeSize) != std::string_view::npos) std::abort();
  for (const std::string& name : record.Files)
    if (!IsLoaderFolderFileName(name) || name.find_first_of("\\/:\n") != std::string::npos) std::abort();

  // The whole lines alone hold the same record.
  TLoaderFolderRecord whole;
  size_t again = 0;
  if (!ParseLoaderFolderRecord(text.substr(0, wholeSize), whole, again) || again != wholeSize || !(whole == record))
    std::abort();

  std::string written = LoaderRecordStartLines(record.Loader);
  for (const std::string& name : record.Files) written += LoaderRecordFileLine(name);
  for (const TProcessIdentity& installer : record.Installers) written += LoaderRecordInstallerLine(installer);
  if (record.WaitsForRestart) written += LoaderRecordRestartLine();
  TLoaderFolderRecord reread;
  if (!ParseLoaderFolderRecord(written, reread, again) || again != written.size() || !(reread == record)) std::abort();
  return 0;
}
