#include "LoaderFolder.h"

#include <windows.h>

#include "gui/WinHandles.h"
#include "support/FileHandles.h"

namespace setup {
namespace {

// A record is a few lines per file; anything longer is nobody's record.
constexpr LONGLONG kLongestRecord = 1 << 20;

// The record opened without following a link; a folder or link in its place is no record.
fw::TFileHandle OpenMark(const std::string& Folder, DWORD Access, DWORD Share) {
  fw::TFileHandle mark(CreateFileA(LoaderFolderMarkPath(Folder).c_str(), Access, Share, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (mark && (!GetFileInformationByHandle(mark.Get(), &information) ||
               (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)) {
    mark.Reset();
    SetLastError(ERROR_BAD_FILE_TYPE);
  }
  return mark;
}

bool ReadWhole(HANDLE File, std::string& Text) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(File, &size) || size.QuadPart > kLongestRecord) return false;
  Text.assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  return Text.empty() ||
         (ReadFile(File, Text.data(), static_cast<DWORD>(Text.size()), &read, nullptr) && read == Text.size());
}

bool WriteWhole(HANDLE File, const std::string& Text) {
  DWORD written = 0;
  return WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr) && written == Text.size();
}

}  // namespace

std::string LoaderFolderMarkPath(const std::string& Folder) {
  return Folder + "\\" + kLoaderFolderMarker;
}

bool CreateLoaderFolderRecord(const std::string& Folder, const TProcessIdentity& Loader) {
  fw::TFileHandle mark(CreateFileA(LoaderFolderMarkPath(Folder).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return mark && WriteWhole(mark.Get(), LoaderRecordStartLines(Loader)) && FlushFileBuffers(mark.Get());
}

bool ReadLoaderFolderRecord(const std::string& Folder, TLoaderFolderRecord& Record) {
  // Others may be adding a line meanwhile: what they have written whole counts.
  const fw::TFileHandle mark = OpenMark(Folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  std::string text;
  size_t wholeSize = 0;
  return mark && ReadWhole(mark.Get(), text) && ParseLoaderFolderRecord(text, Record, wholeSize);
}

bool AppendToLoaderFolderRecord(const std::string& Folder, const std::string& Lines) {
  // One writer at a time; readers see whole lines or a cut-off last one.
  const fw::TFileHandle mark = OpenMark(Folder, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  std::string text;
  TLoaderFolderRecord record;
  size_t wholeSize = 0;
  if (!mark || !ReadWhole(mark.Get(), text) || !ParseLoaderFolderRecord(text, record, wholeSize)) return false;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(wholeSize);
  return SetFilePointerEx(mark.Get(), at, nullptr, FILE_BEGIN) && WriteWhole(mark.Get(), Lines) &&
         SetEndOfFile(mark.Get()) && FlushFileBuffers(mark.Get());
}

bool RecordLoaderFolderWaitsForRestart(const std::string& Folder) {
  TLoaderFolderRecord record;
  if (!ReadLoaderFolderRecord(Folder, record)) return false;
  return record.WaitsForRestart || AppendToLoaderFolderRecord(Folder, LoaderRecordRestartLine());
}

TLoaderFolderRemoval RemoveLoaderFolder(const std::string& Folder) {
  TLoaderFolderRemoval removal;
  TLoaderFolderRecord record;
  if (!ReadLoaderFolderRecord(Folder, record)) return removal;
  removal.Recorded = true;
  for (const std::string& name : record.Files) {
    TOpenedEntry file(Folder + "\\" + name, false, true);
    if (!file.Opened() && file.Missing()) continue;
    DWORD error = ERROR_SUCCESS;
    // A folder of that name is not the file that was unpacked there.
    if (!file.Opened() || file.IsFolder() || !file.Delete(error)) removal.Stayed.push_back(name);
  }
  // The record goes last: while a listed file stays, the next start still knows it.
  if (!removal.Stayed.empty()) return removal;
  if (!DeleteFileA(LoaderFolderMarkPath(Folder).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return removal;
  removal.FolderRemoved = RemoveDirectoryA(Folder.c_str()) != 0;
  return removal;
}

}  // namespace setup
